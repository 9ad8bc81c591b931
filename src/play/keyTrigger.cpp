#include "play/keyTrigger.h"

#include "audio/AudioManager.h"
#include "levels/Global.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "play/GameManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gp {

namespace {
constexpr double kReadyDelay = 2.5;
// A pull moves the body this many units per second of fixed step, once a frame: a unit a frame.
constexpr double kPullSpeed = 50.0;
constexpr float kPullHideAfter = 0.3f;
constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeReach = 10.0f;
constexpr float kSlideSpeed = 5.0f;
// A refused tap wobbles the pin's head (its look only: the body and its collider stay put).
constexpr float kWobbleSeconds = 0.4f;
constexpr float kWobbleDegrees = 16.0f;
constexpr float kWobbleTurnsPerSecond = 6.0f;
constexpr float kTau = 6.2831853f;
// A tap counts within a square a fingertip across about the tap area: 48 dp on a 1080 x 1920
// phone. The camera shows 40 units (twice its size of 20) over the view's 960 px, and such a
// phone (about 420 dpi) draws the view on its 1920 px: 48 dp = 48 x 420 / 160 = 126 px of 1920
// = 63 px of 960 = 2.625 units; 2.7 keeps it so on a phone of slightly higher density. The tap
// area's box itself stays smaller: it is what an unlock marker must enter, and the levels place
// their keys for it.
constexpr float kFingerSide = 2.7f;

bool Live(const Handle<SceneObject>& object) {
    return object && !object->IsDestroyed();
}

Vec2 Up(const SceneObject& object) {
    return Vec2{0.0f, 1.0f}.Rotated(object.Rotation());
}

Vec2 Flat(Vec3 v) {
    return {v.x, v.y};
}
} // namespace

void keyTrigger::OnCreate() {
    const SceneObject& body = Body();
    startingPos = {body.Position().x, body.Position().y, 0.0f};
    _Key = GetComponent<BoxCollider2D>();
    _KeyOut = body.GetComponent<AnimationPlayer>();
    if (!_Key)
        throw std::runtime_error(
            "\"" + Object().Path() +
            "\": a pin's tap area needs a BoxCollider2D beside its keyTrigger");
}

void keyTrigger::OnStart() {
    if (_isDependent)
        Global::Instance->_PinUnlocked = false;
    Invoke("ReadyState", kReadyDelay);
    if (_isActionKey)
        Global::Instance->_ActionKeyLeft += 1;
}

void keyTrigger::ReadyState() {
    Global::Instance->_isReady = true;
}

void keyTrigger::OnUpdate() {
    // The press comes first: a frame without one costs every pin a single input query.
    if (!GetEngine().GetInput().pointerDown)
        return;
    // A tap that meets a missing controller or reference is dropped without a word; whatever it
    // did before stays done.
    try {
        if (TapLandsHere())
            ResolveTap();
        else if (TapComesEarly())
            EarlyFeedback();
    } catch (...) {
    }
}

void keyTrigger::OnTriggerBegin(Collider2D& other) {
    const SceneObject& marker = other.Object();
    if (marker.CompareTag("UnlockPin") || marker.CompareTag("LockedPin"))
        Global::Instance->_PinUnlocked = true;
}

bool keyTrigger::TapLandsHere() const {
    if (!Global::Instance->_isReady)
        return false;
    const GameManager& game = *GameManager::Instance;
    if (game.Won() || game._IsFail)
        return false;
    Engine& engine = GetEngine();
    const Camera* camera = Camera::Main(engine);
    if (!camera)
        throw std::runtime_error("no main camera");
    return TapSquare().Contains(camera->ScreenToWorldPoint(engine.GetInput().pointerScreen));
}

bool keyTrigger::TapComesEarly() const {
    // Paused, the level takes no taps and its pins stand still; won or failed, it is over.
    if (Global::Instance->_isReady || GetEngine().GetTime().timeScale <= 0.0f)
        return false;
    const GameManager& game = *GameManager::Instance;
    if (game.Won() || game._IsFail)
        return false;
    Engine& engine = GetEngine();
    const Camera* camera = Camera::Main(engine);
    return camera &&
           TapSquare().Contains(camera->ScreenToWorldPoint(engine.GetInput().pointerScreen));
}

ColliderShape keyTrigger::TapSquare() const {
    ColliderShape square = _Key->ShapeIn(nullptr);
    square.halfSize.x = std::max(square.halfSize.x, kFingerSide / 2.0f);
    square.halfSize.y = std::max(square.halfSize.y, kFingerSide / 2.0f);
    return square;
}

void keyTrigger::EarlyFeedback() {
    PlaySound("Refused");
    StartRoutine(Wobble());
}

void keyTrigger::ResolveTap() {
    Global& global = *Global::Instance;
    // A locked pin refuses the tap and does nothing more: letting the tap go on to the pin's own
    // kind would shake it and pull or slide it with the same tap.
    if (_isDependent && !global._PinUnlocked) {
        LockedFeedback();
        return;
    }
    // Once unlocked, a dependent pin of any kind but slide-action is pulled.
    if (_isDependent && !_isSlideActionKey) {
        PlaySound("Pin");
        StartRoutine(PullPin());
        return;
    }
    if (_isActionKey) {
        global._ActionKeyLeft -= 1;
        StartRoutine(PullPin());
        global._PinUnlocked = true;
        return;
    }
    if (_isNormalKey) {
        HideHint();
        PlaySound("Pin");
        StartRoutine(PullPin());
        global._PinUnlocked = true;
        return;
    }
    if (_isSlideKey)
        ResolveSlideTap();
    else if (_isSlideActionKey)
        ResolveSlideActionTap();
}

void keyTrigger::ResolveSlideTap() {
    if (isMoved) {
        HideHint();
        PlaySound("Pin");
        isMoved = false;
        StartRoutine(MovePinReverse());
    } else if (!Live(_DependentOn)) {
        HideHint();
        PlaySound("Pin");
        StartRoutine(MovePin());
        isMoved = true;
    } else {
        StartRoutine(ShakeLockedPin());
    }
}

void keyTrigger::ResolveSlideActionTap() {
    if (!isMoved && !_isDependent) {
        HideHint();
        PlaySound("Pin");
        StartRoutine(MovePin());
        isMoved = true;
        WalkCue();
    } else if (_isDependent) {
        // A missing blocker ends the tap here; one that is there is reported as not missing.
        if (!Live(_DependentOn))
            return;
        Log::Info("false");
        if (_DependentOn->ActiveInHierarchy()) {
            LockedFeedback();
            return;
        }
        HideHint();
        PlaySound("Pin");
        StartRoutine(MovePin());
        isMoved = true;
        WalkCue();
    } else {
        HideHint();
        PlaySound("Pin");
        isMoved = false;
        StartRoutine(MovePinReverse());
    }
}

Routine keyTrigger::PullPin() {
    float elapsed = 0.0f;
    RecordMove();
    if (_isActionKey) {
        PlaySound(Numbered("Action", 2));
        HideHint();
        PlaySound("Pin");
        if (Global::Instance->_ActionKeyLeft >= 0) {
            GameManager& game = *GameManager::Instance;
            game._ReadyToMove = true;
            game._Move();
            if (game._Animating)
                game._Animating->SetActive(true);
            if (game._Static)
                game._Static->SetActive(false);
        }
    }
    if (_isNormalKey)
        PlaySound(Numbered("Key", 3));

    const Time& time = GetEngine().GetTime();
    const float step = static_cast<float>(Time::kFixedStep * kPullSpeed);
    while (elapsed < lerpDuration) {
        SceneObject& body = Body();
        // Hiding the body ends this routine at its wait: the pull's last step never runs then.
        if (elapsed > kPullHideAfter && body.ActiveInHierarchy())
            body.SetActive(false);
        body.SetPosition(body.Position() - Up(body) * step);
        elapsed += time.deltaTime;
        co_await NextFrame();
    }
    valueToLerp = endValue;
    GameManager::Instance->_pinNumber -= 1;
}

Routine keyTrigger::ShakeLockedPin() {
    PlaySound(Numbered("WrongKey", 2));
    StartRoutine(Wobble());
    const Time& time = GetEngine().GetTime();
    float elapsed = 0.0f;
    while (elapsed <= kShakeSeconds) {
        const Vec2 jitter = Flat(GetEngine().GetRandom().InsideUnitSphere());
        Body().SetPosition(Flat(startingPos) + jitter * (kShakeReach * time.deltaTime));
        elapsed += time.deltaTime;
        co_await NextFrame();
    }
    Body().SetPosition(Flat(startingPos));
}

Routine keyTrigger::Wobble() {
    SceneObject* head = Body().FindChild("Head");
    if (!head)
        co_return;
    const Time& time = GetEngine().GetTime();
    for (float elapsed = 0.0f; elapsed < kWobbleSeconds; elapsed += time.deltaTime) {
        const float fade = 1.0f - elapsed / kWobbleSeconds;
        head->SetLocalRotation(kWobbleDegrees * fade *
                               std::sin(kTau * kWobbleTurnsPerSecond * elapsed));
        co_await NextFrame();
    }
    head->SetLocalRotation(0.0f);
}

Routine keyTrigger::MovePin() {
    return Slide(1.0f);
}

Routine keyTrigger::MovePinReverse() {
    return Slide(-1.0f);
}

Routine keyTrigger::Slide(float direction) {
    HideHint();
    RecordMove();
    if (direction > 0.0f && _isSlideActionKey) {
        GameManager& game = *GameManager::Instance;
        game._ReadyToMove = true;
        game._Move();
    }
    const Time& time = GetEngine().GetTime();
    float elapsed = 0.0f;
    while (elapsed <= lerpDuration) {
        SceneObject& body = Body();
        body.SetPosition(body.Position() +
                         Flat(_MoveOffset) * (direction * time.deltaTime * kSlideSpeed));
        elapsed += time.deltaTime;
        co_await NextFrame();
    }
}

keyTrigger* keyTrigger::OfHeadPart(const SceneObject& part) {
    const SceneObject* head = part.Parent();
    const SceneObject* pin = head ? head->Parent() : nullptr;
    const SceneObject* area = pin ? pin->FindChild("TapArea") : nullptr;
    return area ? area->GetComponent<keyTrigger>() : nullptr;
}

SceneObject& keyTrigger::Body() const {
    SceneObject* body = Object().Parent();
    if (!body)
        throw std::runtime_error("\"" + Object().Path() +
                                 "\": a pin's tap area must be a child of the pin body");
    return *body;
}

void keyTrigger::RecordMove() const {
    GameManager::Instance->_PinsMoved.push_back(Body().Name());
}

void keyTrigger::HideHint() const {
    if (const Handle<SceneObject>& hint = GameManager::Instance->Tutorial)
        hint->SetActive(false);
}

void keyTrigger::PlaySound(const std::string& name) {
    StartRoutine(AudioManager::instance->Play(name));
}

std::string keyTrigger::Numbered(const char* stem, int highest) const {
    return stem + std::to_string(GetEngine().GetRandom().Range(1, highest + 1));
}

void keyTrigger::LockedFeedback() {
    HideHint();
    PlaySound("LockedPin");
    StartRoutine(ShakeLockedPin());
}

void keyTrigger::WalkCue() const {
    GameManager& game = *GameManager::Instance;
    game._ReadyToMove = true;
    game._Animating->SetActive(true);
    game._Static->SetActive(false);
}

void keyTrigger::Describe(TypeBuilder<keyTrigger>& type) {
    type.State("timeElapsed", [](const keyTrigger& k) { return k.timeElapsed; })
        .Field("lerpDuration", &keyTrigger::lerpDuration)
        .State("endValue", [](const keyTrigger& k) { return k.endValue; })
        .State("valueToLerp", [](const keyTrigger& k) { return k.valueToLerp; })
        .State("startingPos",
               [](const keyTrigger& k) { return FieldCodec<Vec3>::Write(k.startingPos); })
        .State("isMoved", [](const keyTrigger& k) { return k.isMoved; })
        .State("_Key",
               [](const keyTrigger& k) { return FieldCodec<Handle<BoxCollider2D>>::Write(k._Key); })
        .State("_KeyOut",
               [](const keyTrigger& k) {
                   return FieldCodec<Handle<AnimationPlayer>>::Write(k._KeyOut);
               })
        .Field("_isDependent", &keyTrigger::_isDependent)
        .Field("_isActionKey", &keyTrigger::_isActionKey)
        .Field("_isNormalKey", &keyTrigger::_isNormalKey)
        .Field("_isSlideKey", &keyTrigger::_isSlideKey)
        .Field("_isSlideActionKey", &keyTrigger::_isSlideActionKey)
        .Field("_DependentOn", &keyTrigger::_DependentOn)
        .Field("_Dependent_Gone", &keyTrigger::_Dependent_Gone)
        .Field("_MoveOffset", &keyTrigger::_MoveOffset)
        .Method("ReadyState", &keyTrigger::ReadyState);
}

GIFTPIN_COMPONENT(keyTrigger) {
    keyTrigger::Describe(type);
}

} // namespace gp
