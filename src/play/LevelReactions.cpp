// What an element does when a contact with another solid collider begins, and the one case in
// which it acts while a contact persists. Each side of a meeting runs the rows of its own tag.

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

namespace gp {

namespace {
constexpr float kSpikeBounce = 2.0f;
constexpr Vec2 kRockPushedByWater{0.0f, -4.0f};
constexpr double kLavaFailDelay = 1.5;
constexpr double kFailDelay = 1.8;

bool Open(const GameManager& game, const Collision2D&) {
    return LevelTriggers::LevelOpen(game);
}

template <class T> void Show(const Handle<T>& part) {
    if (T* component = part.Get())
        component->SetEnabled(true);
}

void PlayClip(const Handle<AnimationPlayer>& player, const std::string& clip) {
    if (AnimationPlayer* animation = player.Get())
        animation->Play(clip);
}

void StopSanta(GameManager& game) {
    if (Rigidbody2D* body = game._PlayerRB2D.Get())
        body->SetVelocity({0.0f, 0.0f});
}
} // namespace

std::span<const LevelTriggers::ContactRow> LevelTriggers::ContactBeginRows() {
    static const ContactRow rows[] = {
        // #    this      other       condition  steps
        /* 1*/ {"Spike", "Pin", nullptr, &LevelTriggers::SpikeBouncesOffPin},
        /* 2*/ {"Water", "Lava", nullptr, &LevelTriggers::WaterUsedUpByLava},
        /* 3*/ {"Lava", "Kid", Open, &LevelTriggers::LavaReachesKid},
        /* 4*/ {"Water", "Water", nullptr, &LevelTriggers::PassThrough},
        /* 5*/ {"Water", "Rock", nullptr, &LevelTriggers::WaterUsedUpByRock},
        /* 6*/ {"Bomb", "Kid", nullptr, &LevelTriggers::BombMeetsKid},
        /* 7*/ {"Spike", "Kid", nullptr, &LevelTriggers::HazardReachesKid},
        /* 8*/ {"Germ", "Kid", nullptr, &LevelTriggers::HazardReachesKid},
        /* 9*/ {"Player", "Kid", nullptr, &LevelTriggers::PassThrough},
        /*10*/ {"Player", "Lava", Open, &LevelTriggers::LavaReachesSanta},
        /*11*/ {"Player", "LavaSelf", nullptr, &LevelTriggers::SantaInLavaSelf},
        /*12*/ {"Player", "Water", nullptr, &LevelTriggers::PassThrough},
        /*13*/ {"Germ", "Player", Open, &LevelTriggers::HazardKillsSanta},
        /*14*/ {"Bomb", "Player", Open, &LevelTriggers::BombKillsSanta},
        /*15*/ {"Spike", "Player", Open, &LevelTriggers::HazardKillsSanta},
        /*16*/ {"Spike", "Germ", nullptr, &LevelTriggers::SpikeMeetsGerm},
        /*17*/ {"Spike", "Bomb", nullptr, &LevelTriggers::SpikeMeetsBomb},
        /*18*/ {"Germ", "Bomb", nullptr, &LevelTriggers::CalmHazard},
        /*19*/ {"Bomb", "Spike", nullptr, &LevelTriggers::CalmHazard},
        /*20*/ {"Germ", "Spike", nullptr, &LevelTriggers::GermMeetsSpike},
        /*21*/ {"Bomb", "Germ", nullptr, &LevelTriggers::BombMeetsGerm},
    };
    return rows;
}

std::span<const LevelTriggers::ContactRow> LevelTriggers::ContactPersistRows() {
    static const ContactRow rows[] = {
        // this     other     condition  steps
        {"Spike", "Player", Open, &LevelTriggers::SpikeStaysOnSanta},
    };
    return rows;
}

// Row 1: a spike is sent along the pin, away from the side of the pin's centre where it hit.
void LevelTriggers::SpikeBouncesOffPin(GameManager&, const Collision2D& collision) {
    if (collision.contacts.empty())
        return;
    const float point = collision.contacts[0].point.x;
    const float centre = collision.collider->BoundsCentre().x;
    Rigidbody2D* body = OwnBody();
    if (!body)
        return;
    if (point > centre)
        body->SetVelocity({-kSpikeBounce, 0.0f});
    else if (point < centre)
        body->SetVelocity({kSpikeBounce, 0.0f});
}

// Row 2. `_Water` is the first child: with its parent the whole water element leaves.
void LevelTriggers::WaterUsedUpByLava(GameManager&, const Collision2D&) {
    UseUpWater();
    if (TrailRenderer* trail = _WaterTrail.Get())
        trail->SetEnabled(false);
}

// Water is gone from sight at once, but its element leaves at the end of the step: the lava it
// landed on cools when its sense reports the water, which comes after the contacts of the step.
void LevelTriggers::UseUpWater() {
    if (SceneObject* water = _Water.Get())
        water->SetActive(false);
    m_vanishPending = true;
}

// Row 3.
void LevelTriggers::LavaReachesKid(GameManager& game, const Collision2D&) {
    PlayFailSound();
    game._IsFail = true;
    Invoke("ShowFailPanel", kLavaFailDelay);
    Show(game.SadKid);
    PlayClip(game._KidAnimation, "Boylose");
}

// Rows 4, 9 and 12.
void LevelTriggers::PassThrough(GameManager&, const Collision2D& collision) {
    IgnorePair(*collision.collider);
}

// Row 5.
void LevelTriggers::WaterUsedUpByRock(GameManager&, const Collision2D& collision) {
    UseUpWater();
    if (collision.rigidbody)
        collision.rigidbody->AddForce(kRockPushedByWater, ForceMode::Force);
}

// Row 6, the bomb-meets-kid steps. They run whatever the level's state but a won one (a kid who
// has his gift is not failed after it): the bomb is gone from step 3 on, so steps 6 to 8 start
// no sound and show no bomb clip.
void LevelTriggers::BombMeetsKid(GameManager& game, const Collision2D& collision) {
    if (game._IsKidReached)
        return;
    PlayFailSound();
    PlaySound("Bomb");
    IgnorePair(*collision.collider);
    Object().SetActive(false);
    Show(game.SadKid);
    Invoke("ShowFailPanel", kFailDelay);
    if (AnimationPlayer* bomb = OwnAnimation())
        bomb->Play("Bomb");
    PlaySound("Bomb");
    if (!game._IsFail) {
        if (AnimationPlayer* bomb = OwnAnimation())
            bomb->Play("Bomb");
        KidFailSteps(game, *collision.collider, "BombKillKid");
    }
}

// Rows 7 and 8; nothing once the kid has his gift. A hazard that falls on the kid meets his body
// in the step in which it enters his trigger, and a step's contacts are reported first: the body
// takes the kid fail steps, so the kill reads the same (enemy sound, kill clip) either way.
void LevelTriggers::HazardReachesKid(GameManager& game, const Collision2D& collision) {
    if (game._IsKidReached)
        return;
    HazardEntersKid(game, *collision.collider);
}

// Row 10, on Santa's own element.
void LevelTriggers::LavaReachesSanta(GameManager& game, const Collision2D&) {
    game._ReadyToMove = false;
    StopSanta(game);
    if (AnimationPlayer* santa = game._PlayerAnimation.Get())
        santa->Stop();
    Show(game.SadSanta);
    PlayClip(game._PlayerAnimation, "Santalose");
    PlayFailSound();
    game._IsFail = true;
    Invoke("ShowFailPanel", kFailDelay);
}

// Row 11: lava that does not kill.
void LevelTriggers::SantaInLavaSelf(GameManager& game, const Collision2D& collision) {
    Show(game.SadSanta);
    IgnorePair(*collision.collider);
}

// Rows 13 and 15.
void LevelTriggers::HazardKillsSanta(GameManager& game, const Collision2D&) {
    SantaFailSteps(game, "SpikeKillSanta", false);
}

// Row 14.
void LevelTriggers::BombKillsSanta(GameManager& game, const Collision2D&) {
    SantaFailSteps(game, "BombKillSanta", true);
}

void LevelTriggers::SantaFailSteps(GameManager& game, const std::string& clip, bool bomb) {
    game._ReadyToMove = false;
    StopSanta(game);
    if (AnimationPlayer* santa = game._PlayerAnimation.Get())
        santa->Stop();
    game._IsFail = true;
    PlayFailSound();
    PlayEnemySound();
    if (bomb) {
        PlaySound("Bomb");
        if (AnimationPlayer* own = OwnAnimation())
            own->Play("Bomb");
    }
    PlayClip(game._PlayerAnimation, clip);
    Show(game.SadSanta);
    Invoke("ShowFailPanel", kFailDelay);
}

// Row 16. The spike leaves at the end of the step, so that the germ hears this meeting too
// when its side is reported second.
void LevelTriggers::SpikeMeetsGerm(GameManager&, const Collision2D& collision) {
    isHazardActive = false;
    PlayNumbered("Crash", 3);
    IgnorePair(*collision.collider);
    m_vanishPending = true;
}

// Row 17, likewise.
void LevelTriggers::SpikeMeetsBomb(GameManager&, const Collision2D& collision) {
    isHazardActive = false;
    PlayNumbered("Crash", 2);
    PlaySound("Bomb");
    if (auto* bomb = collision.gameObject.GetComponent<AnimationPlayer>())
        bomb->Play("Bomb");
    IgnorePair(*collision.collider);
    m_vanishPending = true;
}

// Rows 18 and 19.
void LevelTriggers::CalmHazard(GameManager&, const Collision2D&) {
    isHazardActive = false;
}

// Row 20.
void LevelTriggers::GermMeetsSpike(GameManager&, const Collision2D&) {
    if (AnimationPlayer* germ = _GermAnim.Get()) {
        germ->Stop();
        germ->Play("GermSpikeReaction");
    }
    isHazardActive = false;
}

// Row 21.
void LevelTriggers::BombMeetsGerm(GameManager&, const Collision2D& collision) {
    isHazardActive = false;
    PlaySound("Bomb");
    PlayNumbered("Crash", 2);
    if (AnimationPlayer* bomb = OwnAnimation())
        bomb->Play("Bomb");
    IgnorePair(*collision.collider);
    collision.gameObject.SetActive(false);
}

// A spike that stays on Santa: unlike the Santa fail steps, Santa may still walk, his clip is
// not stopped first and no enemy sound plays.
void LevelTriggers::SpikeStaysOnSanta(GameManager& game, const Collision2D&) {
    game._IsFail = true;
    PlayFailSound();
    PlayClip(game._PlayerAnimation, "SpikeKillSanta");
    StopSanta(game);
    Show(game.SadSanta);
    Invoke("ShowFailPanel", kFailDelay);
}

} // namespace gp
