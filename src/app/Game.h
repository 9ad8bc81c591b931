#pragma once

#include "app/CommandLine.h"

#include <memory>
#include <string>

namespace gp {

/// The whole game for one run: engine, stores, content, sound, and the way it is driven
/// (a window, a headless script, or one offscreen screenshot).
class Game {
public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Plays until the player quits, the script ends, or the screenshot is written; returns
    /// the process exit status. In the browser a windowed game returns at once and plays on.
    int Run();
    /// Whether the game plays on after Run returned (the page's frame callback drives it), so
    /// it must outlive main.
    bool PlaysOn() const { return m_playsOn; }

private:
    struct Parts;

    std::string FirstScene() const;
    int RunHeadless(class ScriptRunner& runner, const struct Script& script);
    int RunScreenshot(ScriptRunner& runner, const Script& script);
    int RunWindowed(ScriptRunner& runner, const Script& script);

    std::unique_ptr<Parts> m_parts;
    Options m_options;
    bool m_playsOn = false;
};

} // namespace gp
