// How a level ends: Santa reaching the kid's trigger wins it, a hazard entering that trigger
// fails it; the gift pop follows a win, and the delayed calls ShowPassPanel and ShowFailPanel
// hand the outcome to the level flow.

#include "levels/levelManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

namespace gp {

namespace {
// In seconds. The pass panel's delay counts from the gift pop, not from the touch, so the panel
// comes 1.0 + 3.0 = 4 s after Santa arrives.
constexpr double kGiftPopDelay = 1.0;
constexpr double kPassPanelDelay = 3.0;
constexpr double kFailDelay = 1.8;
constexpr Vec2 kGiftAboveKid{0.0f, 1.0f};

// The collider is unused; the parameter is there to fit the condition column of the table below.
bool Open(const GameManager& game, Collider2D&) {
    return LevelTriggers::LevelOpen(game);
}

// A kid who has his gift is not failed after it.
bool NotReached(const GameManager& game, Collider2D&) {
    return !game._IsKidReached;
}

// Switches on the component alone, where Activate switches a whole object.
template <class T> void Show(const Handle<T>& part) {
    if (T* component = part.Get())
        component->SetEnabled(true);
}

void Activate(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* found = object.Get())
        found->SetActive(active);
}
} // namespace

// A row applies when the element with the first tag is entered by one with the second and the
// condition holds. The win therefore runs on the kid's element, the fails on the hazard's. The
// table is static, so the returned span stays valid after the call.
std::span<const LevelTriggers::TriggerRow> LevelTriggers::TriggerBeginRows() {
    static const TriggerRow rows[] = {
        // this    other     condition             steps
        {"Kid", "Player", Open, &LevelTriggers::SantaReachesKid},
        {"Bomb", "Kid", NotReached, &LevelTriggers::BombEntersKid},
        {"Spike", "Kid", NotReached, &LevelTriggers::HazardEntersKid},
        {"Germ", "Kid", NotReached, &LevelTriggers::HazardEntersKid},
    };
    return rows;
}

// The win steps, on the kid's own element.
void LevelTriggers::SantaReachesKid(GameManager& game, Collider2D&) {
    if (Rigidbody2D* body = game._PlayerRB2D.Get()) {
        // Clears only the sideways speed, so a Santa who is still falling goes on falling.
        body->SetVelocity({0.0f, body->Velocity().y});
        body->SetFreezeRotation(true);
        body->SetFreezePositionX(false);
    }
    if (AnimationPlayer* santa = game._PlayerAnimation.Get()) {
        santa->Stop("PlayerMovement");
        santa->Play("PlayerGift1");
    }
    PlayNumbered("Pass", 3);
    StartRoutine(game.CameraZoomOut(Object().Self()));
    // From here on NotReached is false, so a hazard that enters the kid while the gift pop is
    // pending no longer starts a fail.
    game._IsKidReached = true;
    game._ReadyToMove = false;
    Invoke("GiftPop", kGiftPopDelay);
    game.Won(true);
}

void LevelTriggers::BombEntersKid(GameManager& game, Collider2D& other) {
    // The flag lets the kid's fail steps run for the first hazard only; the delayed panel call and
    // the bomb sound stand outside the test.
    if (!game._IsFail) {
        if (AnimationPlayer* bomb = _BombAnim.Get())
            bomb->Play("Bomb");
        KidFailSteps(game, other, "BombKillKid");
    }
    Invoke("ShowFailPanel", kFailDelay);
    PlaySound("Bomb");
}

void LevelTriggers::HazardEntersKid(GameManager& game, Collider2D& other) {
    if (!game._IsFail)
        KidFailSteps(game, other, "SpikeKillKid");
    Invoke("ShowFailPanel", kFailDelay);
}

// The kid fail steps; this element is the hazard.
void LevelTriggers::KidFailSteps(GameManager& game, Collider2D& other, const std::string& clip) {
    PlayFailSound();
    PlayEnemySound();
    if (AnimationPlayer* kid = game._KidAnimation.Get())
        kid->Play(clip);
    Show(game.SadKid);
    IgnorePair(other);
    // GiftPop gives up when it finds this flag set, and LevelHint refuses new hints and ends a
    // running one.
    game._IsFail = true;
}

void LevelTriggers::GiftPop() {
    GameManager* game = GameManager::Instance.Get();
    // This runs a second after the touch, so the state is read afresh instead of relying on what
    // held then.
    if (!game || game->_IsFail)
        return;
    SceneObject* santa = game->_Player.Get();
    SceneObject* kid = game->_Kid.Get();
    if (santa && kid)
        santa->SetLocalScale(santa->LocalPosition().x >= kid->LocalPosition().x ? Vec2{-1.0f, 1.0f}
                                                                                : Vec2{1.0f, 1.0f});
    if (AnimationPlayer* kidAnimation = game->_KidAnimation.Get())
        kidAnimation->Play("BoyWin");
    if (SceneObject* gift = game->_GiftEffect.Get()) {
        if (kid) {
            gift->SetParent(kid);
            gift->SetLocalPosition(game->Object().Position() + kGiftAboveKid);
        }
        // Comes after the move, so the gift does not first show at its old place.
        gift->SetActive(true);
    }
    Show(game->HappyKid);
    Invoke("ShowPassPanel", kPassPanelDelay);
    Activate(game->WinEffect, true);
    PlaySound("SantaGift");
}

void LevelTriggers::ShowPassPanel() {
    GameManager* game = GameManager::Instance.Get();
    // Won is cleared below and in ShowFailPanel, so a repeated call, or one left over after a fail
    // panel, ends here.
    if (!game || !game->Won())
        return;
    Activate(game->_Pause, false);
    if (levelManager* flow = levelManager::Instance.Get())
        flow->LevelComplete();
    game->Won(false);
    game->_IsFail = false;
}

void LevelTriggers::ShowFailPanel() {
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        return;
    Activate(game->_Pause, false);
    if (levelManager* flow = levelManager::Instance.Get())
        flow->LevelFail();
    // Unlike ShowPassPanel, this leaves _IsFail set, so the level still counts as decided and
    // LevelHint gives no hint behind the panel.
    game->Won(false);
}

void LevelTriggers::NextLevel() {
    if (levelManager* flow = levelManager::Instance.Get())
        flow->Loader();
}

} // namespace gp
