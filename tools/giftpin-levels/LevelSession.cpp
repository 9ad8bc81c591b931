#include "LevelSession.h"

#include "ads/AdServices.h"
#include "app/GameAssets.h"
#include "levels/Global.h"
#include "levels/LevelTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "play/GameManager.h"
#include "play/keyTrigger.h"

#include <cstdlib>
#include <stdexcept>

namespace gp {

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 60;
constexpr int kSetUpFrames = 150; // the pins take taps 2.5 s after the level loads
constexpr int kReadyLimitFrames = 5 * kFps;
constexpr int kPullFrames = 24; // a pull moves its pin for 0.3 s
constexpr float kStillSpeed = 0.05f;

bool PanelUp(const Handle<SceneObject>& panel) {
    const SceneObject* object = panel.Get();
    return object && object->ActiveInHierarchy();
}

fs::path MakeDir() {
    std::string pattern = (fs::temp_directory_path() / "giftpin-levels-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the preferences");
    return pattern;
}

const keyTrigger* KeyOf(const SceneObject& pin) {
    const SceneObject* area = pin.FindChild("TapArea");
    return area ? area->GetComponent<keyTrigger>() : nullptr;
}

// The first error the game logs while the scene is made means the level did not load.
class ErrorCatcher {
public:
    ErrorCatcher() {
        Trace::SetListener([this](const nlohmann::json& event) {
            if (m_first.empty() && event.value("ev", "") == "log" &&
                event.value("level", "") == "error")
                m_first = event.value("msg", "");
        });
    }
    ~ErrorCatcher() { Trace::SetListener(nullptr); }
    ErrorCatcher(const ErrorCatcher&) = delete;
    ErrorCatcher& operator=(const ErrorCatcher&) = delete;
    const std::string& First() const { return m_first; }

private:
    std::string m_first;
};

} // namespace

LevelSession::LevelSession(GameAssets& assets, int level)
    : m_assets(assets), m_level(level), m_dir(MakeDir()) {
    const fs::path file =
        assets.ContentRoot() / "levels" / ("level" + std::to_string(level) + ".json");
    if (level < 1 || level > LevelTemplates::kCount)
        throw std::runtime_error("level " + std::to_string(level) +
                                 ": the numbered levels run from 1 to " +
                                 std::to_string(LevelTemplates::kCount));
    if (!fs::exists(file))
        throw std::runtime_error(file.string() + ": no such level file");
    m_prefs = std::make_unique<Prefs>(m_dir);
    m_engine = std::make_unique<Engine>(1);
    assets.Attach(*m_engine, *m_prefs);
    m_ads = assets.LoadAds(*m_engine);
    m_prefs->SetInt("LastLevel", level);
    m_prefs->Flush();
    ErrorCatcher errors;
    m_engine->LoadSceneNow("GamePlay");
    Frames(1);
    if (!errors.First().empty())
        throw std::runtime_error(errors.First());
}

LevelSession::~LevelSession() {
    m_ads.reset();
    m_assets.Detach(*m_engine);
    m_engine.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

long long LevelSession::Frame() const {
    return m_engine->GetTime().frameCount;
}

void LevelSession::Frames(int count) {
    m_engine->RunFrames(count);
}

void LevelSession::WaitReady() {
    Frames(kSetUpFrames);
    const auto ready = [] {
        const Global* global = Global::Instance.Get();
        return global && global->_isReady;
    };
    for (int i = 0; i < kReadyLimitFrames && !ready(); ++i)
        Frames(1);
    if (!ready())
        throw std::runtime_error("level " + std::to_string(m_level) + ": the pins never take taps");
    m_pins.clear();
    m_pinNames.clear();
    for (SceneObject* pin : m_engine->FindAllWithTag("Pin")) {
        m_pins.emplace_back(pin);
        m_pinNames.push_back(pin->Name());
    }
}

SceneObject& LevelSession::PinObject(int pin) const {
    SceneObject* object = m_pins.at(static_cast<size_t>(pin)).Get();
    if (!object)
        throw std::runtime_error("level " + std::to_string(m_level) + ": pin \"" +
                                 m_pinNames.at(static_cast<size_t>(pin)) +
                                 "\" is gone: the level was replaced during the play");
    return *object;
}

// A pin of a level that was replaced (a tap that landed on Restart) is gone too.
bool LevelSession::PinPresent(int pin) const {
    const SceneObject* object = m_pins.at(static_cast<size_t>(pin)).Get();
    return object && object->ActiveInHierarchy();
}

bool LevelSession::PinSlides(int pin) const {
    const keyTrigger* key = KeyOf(PinObject(pin));
    return key && (key->_isSlideKey || key->_isSlideActionKey);
}

// A pin's body is moved, not simulated, so it is never "awake": a slide is waited for by its
// length, since what it carries along may be the point of the tap.
int LevelSession::PinMoveFrames(int pin) const {
    const keyTrigger* key = KeyOf(PinObject(pin));
    if (key && (key->_isSlideKey || key->_isSlideActionKey))
        return static_cast<int>(key->lerpDuration * kFps) + 1;
    return kPullFrames;
}

LevelSession::TapResult LevelSession::Tap(int pin) {
    SceneObject& object = PinObject(pin);
    SceneObject* area = object.FindChild("TapArea");
    const Collider2D* box = area ? area->GetComponent<Collider2D>() : nullptr;
    if (!box)
        throw std::runtime_error("pin \"" + object.Name() + "\" has no TapArea collider");
    return TapAt(box->Bounds().centre);
}

LevelSession::TapResult LevelSession::TapAt(Vec2 world) {
    const Camera* camera = Camera::Main(*m_engine);
    if (!camera)
        throw std::runtime_error("level " + std::to_string(m_level) + ": no main camera");
    Input& input = m_engine->GetInput();
    input.pointerScreen = camera->WorldToScreenPoint(world);
    input.pointerDown = true;
    input.pointerHeld = true;
    // Every tap a pin takes, of any kind, sounds "Pin" in its frame; a refused one never does.
    bool taken = false;
    Trace::SetListener([&](const nlohmann::json& event) {
        if (event.value("ev", "") == "sound" && event.value("name", "") == "Pin")
            taken = true;
    });
    m_engine->Tick();
    Trace::SetListener(nullptr);
    input.pointerHeld = false;
    input.pointerUp = true;
    return {world, taken};
}

bool LevelSession::Press(const std::string& name) {
    SceneObject* object = m_engine->Find(name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && button->Click();
}

Outcome LevelSession::Shown() const {
    const GameManager* game = GameManager::Instance.Get();
    if (!game)
        return Outcome::Undecided;
    if (PanelUp(game->GameOver))
        return Outcome::Failed;
    if (PanelUp(game->GamePass))
        return Outcome::Won;
    return Outcome::Undecided;
}

bool LevelSession::Decided() const {
    const GameManager* game = GameManager::Instance.Get();
    return Shown() != Outcome::Undecided ||
           (game && (game->Won() || game->_IsFail || game->_IsKidReached));
}

// Santa never sleeps, so his body says nothing by being awake: he moves when he may walk or
// when he falls, slides or is pushed.
bool LevelSession::SantaMoves() const {
    const GameManager* game = GameManager::Instance.Get();
    const SceneObject* santa = game ? game->_Player.Get() : nullptr;
    const Rigidbody2D* body = santa ? santa->GetComponent<Rigidbody2D>() : nullptr;
    if (!body || game->_IsKidReached)
        return false;
    const Vec2 v = body->Velocity();
    return game->_ReadyToMove || v.x * v.x + v.y * v.y > kStillSpeed * kStillSpeed;
}

// Bodies that may never sleep (Santa) would keep a level awake for ever; his walk is watched
// by SantaMoves instead.
bool LevelSession::AnyAwake() const {
    bool awake = false;
    m_engine->ForEachObject([&](SceneObject& object) {
        const Rigidbody2D* body = object.GetComponent<Rigidbody2D>();
        if (body && body->SleepingAllowed() && object.ActiveInHierarchy() && body->IsAwake())
            awake = true;
    });
    return awake;
}

void LevelSession::Shot(const fs::path& png) {
    std::string error;
    if (!SaveScreenshot(*m_engine, png, error))
        throw std::runtime_error(error);
}

} // namespace gp
