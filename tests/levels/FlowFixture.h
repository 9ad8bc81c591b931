#pragma once

#include "../scenario/GameTestKit.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace gp {
class GameManager;
class levelManager;
} // namespace gp

namespace gp::test {

/// Every template number from 1 to 74.
std::set<int> AllTemplates();

/// The level flow in the fixture scene "Flow" (tests/fixtures/levelflow): camera, sound
/// registry, Global, panels, the level play controller and the level flow controller, over a
/// content folder whose level templates are made for the test. Template N is an object named
/// "levelN" with a "Level1" tile map, Santa and the kid in their authored trees and N % 3 + 1
/// objects tagged "Pin".
class FlowWorld {
public:
    explicit FlowWorld(const std::set<int>& templates = AllTemplates());
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;
    ~FlowWorld();

    GameWorld& World() { return m_world; }
    Engine& GetEngine() { return m_world.GetEngine(); }
    Prefs& GetPrefs() { return m_world.GetPrefs(); }

    /// Loads "Flow" and runs its first frame, which places the first level.
    void Start();
    /// A new launch over the same store, then Start.
    void Relaunch(unsigned long long seed = 1);
    /// A launch over a store holding these stored levels ("LastLevel", "LastLevel_R"), each
    /// written only when given.
    void LaunchWithStored(std::optional<int> lastLevel, std::optional<int> lastLevelR);
    /// The next level, as the pass panel's next control asks for it, and one frame.
    void Next();
    /// The replay control, and one frame.
    void Replay();

    levelManager& Flow();
    GameManager& Game();
    /// The name of the placed level ("level7"); empty when none is placed.
    std::string Placed();
    /// The level label's text.
    std::string Label();
    /// A scene object by its path from the scene's roots ("Canvas/GamePass").
    SceneObject& At(const std::string& path);

    /// Writes a template file into the content folder (as levels/<name>.json).
    void WriteLevel(const std::string& name, const std::string& text);

private:
    std::filesystem::path m_root;
    std::unique_ptr<ContentLibrary> m_content;
    std::unique_ptr<ClipLibrary> m_clips;
    SoundLibrary m_sounds;
    GameWorld m_world;
};

} // namespace gp::test
