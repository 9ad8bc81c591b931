#pragma once

#include "app/GameAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp::test {

/// The shipped game in this process: its content, sounds and clips, the silent audio device
/// and the local ad networks, over a fresh preferences folder. Relaunch() quits the app and
/// starts a new engine over the same store, as the next launch of the app would. Every trace
/// event is kept.
class ShippedGame {
public:
    ShippedGame();
    /// The shipped scenes and prefabs with the levels (and hints.json) of the fixture folder
    /// tests/fixtures/<fixture> in place of the game's.
    explicit ShippedGame(const std::string& fixture);
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;
    ~ShippedGame();

    Engine& GetEngine() { return *m_engine; }
    Prefs& GetPrefs() { return *m_prefs; }

    /// Loads the scene and runs its first frame.
    void Launch(const std::string& scene = "GamePlay");
    /// Quits (the app's quit calls and the store's write), then launches the scene anew.
    void Relaunch(const std::string& scene = "GamePlay");
    /// Runs frames for that many seconds of real time.
    void Run(double seconds);
    /// Clicks the active control named so, as the harness's `press` does. Returns false, doing
    /// nothing, when no active object of that name has a button.
    bool Press(const std::string& name);
    /// A tap on the centre of the tap area of the pin named so, for one frame.
    void TapPin(const std::string& name);

    /// Trace events of one kind, in order; Clear() forgets those seen so far.
    std::vector<nlohmann::json> Events(const std::string& ev) const;
    void Clear() { m_events.clear(); }
    /// Every "pref" event as "key=value", in order.
    std::vector<std::string> PrefWrites() const;

private:
    ShippedGame(std::filesystem::path dir, std::filesystem::path content);
    void Start();
    void Stop();

    std::filesystem::path m_dir;
    std::filesystem::path m_content;
    GameAssets m_assets;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AdServices> m_ads;
    std::vector<nlohmann::json> m_events;
};

} // namespace gp::test
