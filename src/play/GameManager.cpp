#include "play/GameManager.h"

#include "levels/Global.h"
#include "levels/levelManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gp {

namespace {
constexpr double kFindDelay = 0.5;
constexpr double kSetUpDelay = 0.6;
constexpr double kPushDelay = 0.5;
constexpr float kPush = 10.0f;
constexpr float kIcePushX = 50.0f;
constexpr float kIcePushY = 120.0f;
// The air correction's change of speed in a frame of 1/60 s of game time.
constexpr float kAirCorrection = 0.05f;
constexpr float kFramesPerSecond = 60.0f;
constexpr double kZoomDelay = 0.5;
constexpr double kZoomSeconds = 2.0;
constexpr float kZoomSize = 10.0f;
// Half the height of the frame every level is drawn for: the camera's view at its home, at the
// origin. The zoom keeps its view inside it, so no edge of the world shows.
constexpr float kFrameHalfHeight = 20.0f;

float Lerp(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

// Santa's and the kid's trees are authored by child index; a template that breaks one says
// which child of whom it lacks.
SceneObject& TreeChild(const SceneObject& parent, size_t index, const char* what) {
    if (index >= parent.ChildCount())
        throw std::runtime_error("\"" + parent.Path() + "\" has no child " + std::to_string(index) +
                                 " (" + what + ")");
    return parent.Child(index);
}

template <class T> T* TreeComponent(const SceneObject& object, const char* what) {
    T* component = object.GetComponent<T>();
    if (!component)
        throw std::runtime_error("\"" + object.Path() + "\" has no " + what);
    return component;
}

// The nearest centre to `centre` at which the camera's whole view lies inside the frame.
Vec2 InsideTheFrame(const Camera& camera, Vec2 centre) {
    const float size = camera.orthographicSize;
    const float aspect = size > 0.0f ? camera.HalfWidth() / size : 0.0f;
    const float spareY = std::max(0.0f, kFrameHalfHeight - size);
    const float spareX = spareY * aspect;
    return {std::clamp(centre.x, -spareX, spareX), std::clamp(centre.y, -spareY, spareY)};
}

bool Live(const Handle<SceneObject>& object) {
    return object && !object->IsDestroyed();
}
} // namespace

Handle<GameManager> GameManager::Instance;

void GameManager::OnStart() {
    RegisterSingleInstance(Instance, *this);
    if (_Fader)
        _Fader->Play("FadeOut");
    _IsFail = false;
    Won(false);
}

void GameManager::OnEnable() {
    _PinsMoved.clear();
    ++m_findsDue;
    Invoke("ReferenceGetter", kFindDelay);
}

// A restart within the 1.1 s of a set-up switches this object off and on again while the
// previous find or set-up is still due: that one belongs to a level that is gone (its Santa
// destroyed), and only the newest enable's find and set-up run.
void GameManager::ReferenceGetter() {
    if (m_findsDue > 0 && --m_findsDue > 0)
        return;
    _Player = GetEngine().FindWithTag("Player");
    _Kid = GetEngine().FindWithTag("Kid");
    ++m_setUpsDue;
    Invoke("Instantiator", kSetUpDelay);
}

void GameManager::Instantiator() {
    if (m_setUpsDue > 0)
        --m_setUpsDue;
    if (m_findsDue > 0 || m_setUpsDue > 0)
        return;
    Tutorial = GetEngine().FindWithTag("Tutorial");
    if (!Global::Instance->_isFirstTime && Tutorial)
        Tutorial->SetActive(false);

    SceneObject& santa = *_Player;
    SceneObject& kid = *_Kid;
    SceneObject& santaFaces = TreeChild(santa, 3, "Santa's faces");
    SceneObject& kidFaces = TreeChild(kid, 0, "the kid's faces");
    _GiftEffect = &TreeChild(santa, 2, "Santa's gift effect");
    HappySanta = TreeComponent<SpriteRenderer>(TreeChild(santaFaces, 0, "Santa's happy face"),
                                               "sprite for Santa's happy face");
    SadSanta = TreeComponent<SpriteRenderer>(TreeChild(santaFaces, 1, "Santa's sad face"),
                                             "sprite for Santa's sad face");
    HappyKid = TreeComponent<SpriteRenderer>(TreeChild(kidFaces, 0, "the kid's happy face"),
                                             "sprite for the kid's happy face");
    SadKid = TreeComponent<SpriteRenderer>(TreeChild(kidFaces, 1, "the kid's sad face"),
                                           "sprite for the kid's sad face");

    _IsKidReached = false;

    SceneObject& animating = TreeChild(santa, 0, "Santa's animated figure");
    _PlayerRB2D = TreeComponent<Rigidbody2D>(santa, "Rigidbody2D for Santa's body");
    _PlayerAnimation = TreeComponent<AnimationPlayer>(animating, "AnimationPlayer for Santa");
    _KidAnimation = TreeComponent<AnimationPlayer>(kid, "AnimationPlayer for the kid");
    _KidAnimation->Play("BoyAnim");

    _Static = &TreeChild(santa, 1, "Santa's still figure");
    _Animating = &animating;

    // Two separate tests, as authored: neither clears the flag the other may have set.
    if (santa.LocalPosition().x >= kid.LocalPosition().x) {
        _IsKidLeft = true;
        santa.SetLocalScale({-1.0f, 1.0f});
    }
    if (santa.LocalPosition().x < kid.LocalPosition().x) {
        _IsKidRight = true;
        santa.SetLocalScale({1.0f, 1.0f});
    }
    _LevelLoaded = true;
}

void GameManager::OnUpdate() {
    // Between a load and the finding of the new Santa the old one is gone: no direction then.
    if (Live(_Player) && Live(_Kid)) {
        const SceneObject& santa = *_Player;
        const SceneObject& kid = *_Kid;
        if (kid.LocalPosition().x < santa.LocalPosition().x + 1.0f &&
            santa.LocalPosition().y >= kid.LocalPosition().y) {
            _IsKidLeft = true;
            _IsKidRight = false;
        }
        if (kid.LocalPosition().x > santa.LocalPosition().x - 1.0f &&
            santa.LocalPosition().y >= kid.LocalPosition().y) {
            _IsKidLeft = false;
            _IsKidRight = true;
        }
        if (santa.LocalPosition().x == kid.LocalPosition().x) {
            _IsKidLeft = false;
            _IsKidRight = false;
        }
    }
    if (_Grounded)
        return;
    Rigidbody2D* body = _PlayerRB2D.Get();
    if (!body)
        return;
    // By game time, not by frames: while the game is paused Santa hangs still in the air, and
    // must not come out of the pause flung sideways by the frames it lasted.
    const float correction = kAirCorrection * GetEngine().GetTime().deltaTime * kFramesPerSecond;
    const Vec2 v = body->Velocity();
    const float face = static_cast<float>(_FaceDirector);
    if (_IsKidLeft)
        body->SetVelocity({v.x * face + correction, v.y});
    else if (_IsKidRight)
        body->SetVelocity({v.x * face - correction, v.y});
}

void GameManager::_Move() {
    StartRoutine(MoveRoutine());
}

Routine GameManager::MoveRoutine() {
    co_await WaitRealSeconds(kPushDelay);
    if (!_ReadyToMove || _IsKidReached || !_LevelLoaded)
        co_return;
    if (_PlayerAnimation)
        _PlayerAnimation->Play();
    if (_IsKidLeft)
        KidLeft();
    else if (_IsKidRight)
        KidRight();
}

void GameManager::KidLeft() {
    // A push requested for the previous level's Santa finds no body: nothing to push.
    if (Rigidbody2D* body = _PlayerRB2D.Get())
        body->AddForce({-kPush * static_cast<float>(_FaceDirector), kPush}, ForceMode::Force);
}

void GameManager::KidRight() {
    if (Rigidbody2D* body = _PlayerRB2D.Get())
        body->AddForce({kPush * static_cast<float>(_FaceDirector), kPush}, ForceMode::Force);
}

void GameManager::WalkOnIce() {
    if (Won() || !_ReadyToMove)
        return;
    Rigidbody2D* body = _PlayerRB2D.Get();
    if (!body)
        return;
    const float face = static_cast<float>(_FaceDirector);
    if (_IsKidRight)
        body->AddRelativeForce({kIcePushX * face, kIcePushY}, ForceMode::Force);
    if (_IsKidLeft)
        body->AddRelativeForce({-kIcePushX * face, kIcePushY}, ForceMode::Force);
}

void GameManager::_NotGround() {
    AnimationPlayer* animation = _PlayerAnimation.Get();
    if (!animation || !animation->IsPlaying())
        return;
    animation->Stop();
    if (Rigidbody2D* body = _PlayerRB2D.Get())
        body->SetVelocity({0.0f, 0.0f});
}

Routine GameManager::CameraZoomOut(Handle<SceneObject> target) {
    // The routine may belong to another component (the kid's element): after its first wait it
    // reaches nothing of this controller.
    if (!Live(target))
        co_return;
    co_await WaitSeconds(kZoomDelay);
    double elapsed = 0.0;
    while (elapsed < kZoomSeconds) {
        levelManager* flow = levelManager::Instance.Get();
        Camera* camera = flow ? flow->_MainCamera.Get() : nullptr;
        if (!Live(target) || !camera)
            co_return;
        const float dt = target->GetEngine().GetTime().deltaTime;
        const Vec3 from = camera->Position3();
        const Vec2 to = target->Position();
        camera->orthographicSize = Lerp(camera->orthographicSize, kZoomSize, dt);
        const Vec2 centre =
            InsideTheFrame(*camera, {Lerp(from.x, to.x, dt), Lerp(from.y, to.y, dt)});
        camera->SetPosition({centre.x, centre.y, from.z});
        elapsed += dt;
        co_await NextFrame();
    }
}

void GameManager::Describe(TypeBuilder<GameManager>& type) {
    type.Field("_BackGround", &GameManager::_BackGround)
        .Field("_Panels", &GameManager::_Panels)
        .Field("GamePause", &GameManager::GamePause)
        .Field("GameOver", &GameManager::GameOver)
        .Field("GamePass", &GameManager::GamePass)
        .Field("WinEffect", &GameManager::WinEffect)
        .Field("_Pause", &GameManager::_Pause)
        .Field("_LevelBase", &GameManager::_LevelBase)
        .Field("_IsFail", &GameManager::_IsFail)
        .Field("_pinNumber", &GameManager::_pinNumber)
        .State("_PinsMoved", [](const GameManager& g) { return g._PinsMoved; })
        .Field("_Player", &GameManager::_Player)
        .Field("_Kid", &GameManager::_Kid)
        .Field("_GiftEffect", &GameManager::_GiftEffect)
        .Field("HappySanta", &GameManager::HappySanta)
        .Field("SadSanta", &GameManager::SadSanta)
        .Field("SadKid", &GameManager::SadKid)
        .Field("HappyKid", &GameManager::HappyKid)
        .Field("WaitingKid", &GameManager::WaitingKid)
        .Field("_PlayerAnimation", &GameManager::_PlayerAnimation)
        .Field("_KidAnimation", &GameManager::_KidAnimation)
        .Field("_Static", &GameManager::_Static)
        .Field("_Animating", &GameManager::_Animating)
        .Field("_Fader", &GameManager::_Fader)
        .Field("Tutorial", &GameManager::Tutorial)
        .Field("_PlayerRB2D", &GameManager::_PlayerRB2D)
        .Field("_ReadyToMove", &GameManager::_ReadyToMove)
        .State("_IsMoving", [](const GameManager& g) { return g._IsMoving; })
        .Field("_IsKidReached", &GameManager::_IsKidReached)
        .Field("_IsKidLeft", &GameManager::_IsKidLeft)
        .Field("_IsKidRight", &GameManager::_IsKidRight)
        .Field("_Grounded", &GameManager::_Grounded)
        .Field("_LevelLoaded", &GameManager::_LevelLoaded)
        .Field("_isIce", &GameManager::_isIce)
        .Field("_FaceDirector", &GameManager::_FaceDirector)
        .State("Won", [](const GameManager& g) { return g.Won(); })
        .Method("_Move", &GameManager::_Move)
        .Method("KidLeft", &GameManager::KidLeft)
        .Method("KidRight", &GameManager::KidRight)
        .Method("WalkOnIce", &GameManager::WalkOnIce)
        .Method("_NotGround", &GameManager::_NotGround)
        .Method("ReferenceGetter", &GameManager::ReferenceGetter)
        .Method("Instantiator", &GameManager::Instantiator)
        .Instance([] { return GameManager::Instance.Get(); });
}

GIFTPIN_COMPONENT(GameManager) {
    GameManager::Describe(type);
}

} // namespace gp
