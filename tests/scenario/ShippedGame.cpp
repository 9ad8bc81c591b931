/*
 * Runs the game inside the test process, over a temporary preferences folder that lives as long as
 * the object. The constructors choose the content folder, and one delegated constructor starts
 * recording trace events before it builds the engine. Tests then drive the engine through scene
 * loads, frames, clicks and taps, and read back what happened from the recorded events.
 */
#include "ShippedGame.h"

#include "app/GameContent.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gp::test {

namespace fs = std::filesystem;

namespace {
fs::path MakeDir() {
    // mkdtemp writes the unique name over the six X characters, so it needs this mutable string
    // and not a temporary path.
    std::string pattern = (fs::temp_directory_path() / "giftpin-shipped-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// A content folder of the game's scenes and prefabs and the fixture's own files; the rest
// (sounds, clips, sprites, settings) is borrowed from the game.
fs::path FixtureContent(const std::string& fixture) {
    const fs::path root = MakeDir();
    for (const char* folder : {"scenes", "prefabs"})
        fs::copy(GameContentFolder() / folder, root / folder, fs::copy_options::recursive);
    // Without an overwrite option this copy throws if a fixture file has the same relative path as
    // one copied above.
    fs::copy(fs::path(GIFTPIN_TEST_FIXTURES) / fixture, root, fs::copy_options::recursive);
    return root;
}
} // namespace

ShippedGame::ShippedGame() : ShippedGame(MakeDir(), GameContentFolder()) {}

ShippedGame::ShippedGame(const std::string& fixture)
    : ShippedGame(MakeDir(), FixtureContent(fixture)) {}

ShippedGame::ShippedGame(fs::path dir, fs::path content)
    : m_dir(std::move(dir)), m_content(std::move(content)), m_assets(m_content, true) {
    // Set before Start() so that events from building the engine are kept too.
    Trace::SetListener([this](const nlohmann::json& event) { m_events.push_back(event); });
    Start();
}

ShippedGame::~ShippedGame() {
    // Stops while the listener is still set, so events raised during teardown land in m_events,
    // which is still alive here.
    Stop();
    Trace::SetListener(nullptr);
    fs::remove_all(m_dir);
    // Only a fixture's copied content is deleted; the game's own folder must survive the test.
    if (m_content != GameContentFolder())
        fs::remove_all(m_content);
}

void ShippedGame::Start() {
    m_prefs = std::make_unique<Prefs>(m_dir);
    m_engine = std::make_unique<Engine>(1);
    m_assets.Attach(*m_engine, *m_prefs);
    m_ads = m_assets.LoadAds(*m_engine);
}

// Takes things down in the reverse order of Start(): Detach() needs the engine, so the engine goes
// after it.
void ShippedGame::Stop() {
    m_ads.reset();
    m_assets.Detach(*m_engine);
    m_engine.reset();
    m_prefs.reset();
}

void ShippedGame::Launch(const std::string& scene) {
    m_engine->LoadSceneNow(scene);
    m_engine->Tick();
}

void ShippedGame::Relaunch(const std::string& scene) {
    // Quit() must come before Stop(), which destroys the engine and the store. Start() then
    // reopens the same m_dir, and m_events carries on across the relaunch.
    m_engine->Quit();
    Stop();
    Start();
    Launch(scene);
}

void ShippedGame::Run(double seconds) {
    m_engine->RunFrames(static_cast<int>(std::lround(seconds / Time::kFrameSeconds)));
}

bool ShippedGame::Press(const std::string& name) {
    SceneObject* object = m_engine->Find(name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->Click();
}

void ShippedGame::TapPin(const std::string& name) {
    SceneObject* pin = m_engine->Find(name);
    SceneObject* area = pin ? pin->FindChild("TapArea") : nullptr;
    const Collider2D* box = area ? area->GetComponent<Collider2D>() : nullptr;
    const Camera* camera = Camera::Main(*m_engine);
    if (!box || !camera)
        throw std::runtime_error("no pin \"" + name + "\" with a tap area in view");
    Input& input = m_engine->GetInput();
    input.pointerScreen = camera->WorldToScreenPoint(box->Bounds().centre);
    input.pointerDown = true;
    input.pointerHeld = true;
    m_engine->Tick();
    // The release is only set here; it is seen in the next frame the caller runs.
    input.pointerHeld = false;
    input.pointerUp = true;
}

std::vector<nlohmann::json> ShippedGame::Events(const std::string& ev) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : m_events)
        if (event.value("ev", "") == ev)
            found.push_back(event);
    return found;
}

std::vector<std::string> ShippedGame::PrefWrites() const {
    std::vector<std::string> found;
    // dump() keeps JSON quoting: a number gives LastLevel=2, while a string value stays in quotes.
    // Each event must carry a value.
    for (const nlohmann::json& event : Events("pref"))
        found.push_back(event.value("key", "") + "=" + event["value"].dump());
    return found;
}

} // namespace gp::test
