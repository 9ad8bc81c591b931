/*
 * Runs the engine inside the test process over a temporary preferences folder and gathers trace
 * events in memory. The constructor sets the listener and the audio device before the first
 * Relaunch(), so events from the engine's start are caught as well. The queries copy matching
 * events out of that one list, which keeps growing across relaunches until Clear().
 */
#include "GameTestKit.h"

#include "platform/audio/Audio.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdlib>

namespace gp::test {

namespace fs = std::filesystem;

GameWorld::GameWorld(unsigned long long seed) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-game-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_dir = pattern;
    // The listener holds this object's address, so the destructor has to remove it before the
    // event list goes.
    Trace::SetListener([this](const nlohmann::json& event) { m_events.push_back(event); });
    Audio::Install(&m_device, nullptr);
    Relaunch(seed);
}

GameWorld::~GameWorld() {
    // The engine goes first because it was given a raw pointer to the preferences; the folder goes
    // last, once the store has been written.
    m_engine.reset();
    m_prefs.reset();
    Audio::Install(nullptr, nullptr);
    Trace::SetListener(nullptr);
    fs::remove_all(m_dir);
}

void GameWorld::Relaunch(unsigned long long seed) {
    m_engine.reset();
    // The old store must be written and closed before a new one opens the same folder, or the new
    // launch would miss its values.
    m_prefs.reset();
    m_prefs = std::make_unique<Prefs>(m_dir);
    m_engine = std::make_unique<Engine>(seed);
    m_engine->SetPrefs(m_prefs.get());
    m_engine->AddSystem(m_device);
}

void GameWorld::Run(double seconds) {
    // Rounding keeps a quotient such as 59.9999 at 60 frames, where a plain cast would run 59.
    m_engine->RunFrames(static_cast<int>(std::lround(seconds / Time::kFrameSeconds)));
}

std::vector<nlohmann::json> GameWorld::Events(const std::string& ev) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : m_events)
        if (event.value("ev", "") == ev)
            found.push_back(event);
    return found;
}

std::vector<std::string> GameWorld::Logs(const std::string& level) const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : Events("log"))
        if (event.value("level", "") == level)
            found.push_back(event.value("msg", ""));
    return found;
}

std::vector<std::string> GameWorld::Sounds(const std::string& op) const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : Events("sound"))
        if (event.value("op", "") == op)
            found.push_back(event.value("name", ""));
    return found;
}

std::vector<std::string> GameWorld::PrefWrites() const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : Events("pref"))
        found.push_back(event.value("key", "") + "=" + event["value"].dump());
    return found;
}

SceneObject& Dormant(Engine& engine, const std::string& name, SceneObject* parent) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

} // namespace gp::test
