#include "LevelPlayer.h"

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
constexpr int kSettleMinFrames = 24; // a pull moves its pin for 0.3 s
constexpr int kSettleLimitFrames = 3 * kFps;
constexpr int kQuietFrames = 12;
constexpr int kFinalLimitFrames = 15 * kFps;
constexpr int kShotFrames = 90;

bool Shown(const Handle<SceneObject>& panel) {
    const SceneObject* object = panel.Get();
    return object && object->ActiveInHierarchy();
}

} // namespace

struct LevelPlayer::Shared {
    GameAssets assets{GIFTPIN_CONTENT_DIR, true};
    std::vector<std::string> errors;

    Shared() {
        Trace::SetListener([this](const nlohmann::json& event) {
            if (event.value("ev", "") == "log" && event.value("level", "") == "error")
                errors.push_back(event.value("msg", ""));
        });
    }
    ~Shared() { Trace::SetListener(nullptr); }
};

/// One play: a fresh engine and store with the level loaded in the GamePlay scene.
class LevelPlayer::Run {
public:
    Run(Shared& shared, int level) : m_shared(shared), m_dir(MakeDir()), m_prefs(m_dir) {
        const fs::path file =
            shared.assets.ContentRoot() / "levels" / ("level" + std::to_string(level) + ".json");
        if (level > LevelTemplates::kCount)
            throw std::runtime_error("level " + std::to_string(level) +
                                     ": the numbered levels run from 1 to " +
                                     std::to_string(LevelTemplates::kCount));
        if (!fs::exists(file))
            throw std::runtime_error(file.string() + ": no such level file");
        m_engine = std::make_unique<Engine>(1);
        shared.assets.Attach(*m_engine, m_prefs);
        m_ads = shared.assets.LoadAds(*m_engine);
        m_prefs.SetInt("LastLevel", level);
        m_prefs.Flush();
        shared.errors.clear();
        m_engine->LoadSceneNow("GamePlay");
        Frames(1);
        if (!shared.errors.empty())
            throw std::runtime_error(shared.errors.front());
    }
    ~Run() {
        m_ads.reset();
        m_shared.assets.Detach(*m_engine);
        m_engine.reset();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Engine& GetEngine() { return *m_engine; }
    long long Frame() const { return m_engine->GetTime().frameCount; }

    void Frames(int count) { m_engine->RunFrames(count); }

    /// Runs the set-up until the pins take taps.
    void WaitReady() {
        Frames(kSetUpFrames);
        for (int i = 0; i < kReadyLimitFrames && !Ready(); ++i)
            Frames(1);
        if (!Ready())
            throw std::runtime_error("level " + std::to_string(Level()) +
                                     ": the pins never take taps");
    }

    /// The pins, in the order the engine finds them.
    std::vector<SceneObject*> Pins() const { return m_engine->FindAllWithTag("Pin"); }

    /// A tap on the centre of the pin's tap area, for one frame.
    void Tap(SceneObject& pin) {
        SceneObject* area = pin.FindChild("TapArea");
        const Collider2D* box = area ? area->GetComponent<Collider2D>() : nullptr;
        const Camera* camera = Camera::Main(*m_engine);
        if (!box || !camera)
            throw std::runtime_error("pin \"" + pin.Name() + "\" has no TapArea collider");
        Input& input = m_engine->GetInput();
        input.pointerScreen = camera->WorldToScreenPoint(box->Bounds().centre);
        input.pointerDown = true;
        input.pointerHeld = true;
        m_engine->Tick();
        input.pointerHeld = false;
        input.pointerUp = true;
    }

    /// Waits until the tapped pin has stopped moving and no body is awake for a moment, the
    /// level is decided, or the limit passes. A player watches Santa walk before the next tap,
    /// up to the final limit.
    void SettleAfterTap(const SceneObject& pin) {
        const int least = LeastSettleFrames(pin);
        int quiet = 0;
        for (int i = 0;
             (i < kSettleLimitFrames || (SantaWalks() && i < kFinalLimitFrames)) && !Decided();
             ++i) {
            Frames(1);
            quiet = AnyAwake() ? 0 : quiet + 1;
            if (i >= least && quiet >= kQuietFrames)
                return;
        }
    }
    /// After the last tap a push or a timer may still wake the level: no early end when quiet.
    void SettleFinal() {
        for (int i = 0; i < kFinalLimitFrames && Result() == Outcome::Undecided; ++i)
            Frames(1);
    }

    /// The kid is reached or the level failed: the pass or fail step is on its way.
    bool Decided() const {
        const GameManager* game = GameManager::Instance.Get();
        return Result() != Outcome::Undecided || (game && (game->Won() || game->_IsFail));
    }

    Outcome Result() const {
        const GameManager* game = GameManager::Instance.Get();
        if (!game)
            return Outcome::Undecided;
        if (Shown(game->GamePass))
            return Outcome::Won;
        if (Shown(game->GameOver))
            return Outcome::Failed;
        return Outcome::Undecided;
    }

private:
    static fs::path MakeDir() {
        std::string pattern = (fs::temp_directory_path() / "giftpin-levels-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for the preferences");
        return pattern;
    }
    // A pin's body is moved, not simulated, so it is never "awake": a slide is waited for by its
    // length, since what it carries along may be the point of the tap.
    static int LeastSettleFrames(const SceneObject& pin) {
        const SceneObject* area = pin.FindChild("TapArea");
        const keyTrigger* key = area ? area->GetComponent<keyTrigger>() : nullptr;
        if (key && (key->_isSlideKey || key->_isSlideActionKey))
            return static_cast<int>(key->lerpDuration * kFps) + 1;
        return kSettleMinFrames;
    }
    bool Ready() const {
        const Global* global = Global::Instance.Get();
        return global && global->_isReady;
    }
    bool SantaWalks() const {
        const GameManager* game = GameManager::Instance.Get();
        const SceneObject* santa = game ? game->_Player.Get() : nullptr;
        const Rigidbody2D* body = santa ? santa->GetComponent<Rigidbody2D>() : nullptr;
        return body && game->_ReadyToMove && !game->_IsKidReached && body->IsAwake();
    }
    int Level() const { return m_prefs.GetInt("LastLevel"); }
    bool AnyAwake() const {
        bool awake = false;
        m_engine->ForEachObject([&](SceneObject& object) {
            const Rigidbody2D* body = object.GetComponent<Rigidbody2D>();
            if (body && object.ActiveInHierarchy() && body->IsAwake())
                awake = true;
        });
        return awake;
    }

    Shared& m_shared;
    fs::path m_dir;
    Prefs m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AdServices> m_ads;
};

LevelPlayer::LevelPlayer() : m_shared(std::make_unique<Shared>()) {}
LevelPlayer::~LevelPlayer() = default;

std::vector<std::string> LevelPlayer::Pins(int level) {
    Run run(*m_shared, level);
    run.WaitReady();
    std::vector<std::string> names;
    for (const SceneObject* pin : run.Pins())
        names.push_back(pin->Name());
    return names;
}

Play LevelPlayer::PlayOrder(int level, const std::vector<int>& order) {
    Run run(*m_shared, level);
    run.WaitReady();
    const std::vector<SceneObject*> pins = run.Pins();
    Play play;
    for (int index : order) {
        if (run.Decided())
            break;
        play.tapped.push_back(index);
        play.tapFrames.push_back(run.Frame());
        SceneObject& pin = *pins.at(static_cast<size_t>(index));
        run.Tap(pin);
        run.SettleAfterTap(pin);
    }
    run.SettleFinal();
    play.outcome = run.Result();
    return play;
}

Outcome LevelPlayer::Replay(int level, const Play& play, int shift) {
    Run run(*m_shared, level);
    run.WaitReady();
    const std::vector<SceneObject*> pins = run.Pins();
    SceneObject* last = nullptr;
    for (size_t i = 0; i < play.tapped.size(); ++i) {
        const long long at = play.tapFrames[i] + (i == 0 ? 0 : shift);
        while (run.Frame() < at && !run.Decided())
            run.Frames(1);
        if (run.Decided())
            break;
        last = pins.at(static_cast<size_t>(play.tapped[i]));
        run.Tap(*last);
    }
    // The same wait after the last tap as the play being replayed had, so a long walk that won
    // there is not cut short here.
    if (last)
        run.SettleAfterTap(*last);
    run.SettleFinal();
    return run.Result();
}

void LevelPlayer::Shot(int level, const fs::path& png) {
    Run run(*m_shared, level);
    run.Frames(kShotFrames);
    std::string error;
    if (!SaveScreenshot(run.GetEngine(), png, error))
        throw std::runtime_error(error);
}

} // namespace gp
