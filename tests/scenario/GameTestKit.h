#pragma once

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp::test {

/// A headless game for one test: an engine over a fresh preferences folder, the silent audio
/// device, and every trace event the test causes. Relaunch() starts a new engine over the same
/// stored preferences, as a new launch of the app would.
class GameWorld {
public:
    explicit GameWorld(unsigned long long seed = 1);
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    ~GameWorld();

    Engine& GetEngine() { return *m_engine; }
    Prefs& GetPrefs() { return *m_prefs; }
    NullAudioDevice& Device() { return m_device; }

    /// Frees the scene and the engine, writes the store, and starts again over the same folder.
    void Relaunch(unsigned long long seed = 1);
    /// Runs frames for that many seconds of real time.
    void Run(double seconds);

    /// Trace events of one kind, in order; Clear() forgets those seen so far.
    std::vector<nlohmann::json> Events(const std::string& ev) const;
    void Clear() { m_events.clear(); }
    /// Log messages of one level ("info", "warning", "error").
    std::vector<std::string> Logs(const std::string& level) const;
    /// Names of the sounds with the operation ("play", "pause"), in order.
    std::vector<std::string> Sounds(const std::string& op) const;
    /// Every "pref" event as "key=value", in order.
    std::vector<std::string> PrefWrites() const;

private:
    std::filesystem::path m_dir;
    NullAudioDevice m_device;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::vector<nlohmann::json> m_events;
};

/// A new object made inactive, so that fields can be filled before its components wake; call
/// SetActive(true) on it when done.
SceneObject& Dormant(Engine& engine, const std::string& name, SceneObject* parent = nullptr);

} // namespace gp::test
