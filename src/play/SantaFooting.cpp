// Santa's footing: his contacts with terrain, pins and rock keep the level play controller's
// footing state current, and start, push or stop his walk. Every row runs on Santa's own
// element (tag "Player"). ny is the y of the normal of the first contact point, which points
// away from the other collider towards Santa: above 0.5 he stands on it, below -0.5 he bumps
// his head on it.

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
constexpr float kFloor = 0.5f;
constexpr float kCeiling = -0.5f;
constexpr float kHeadBumpPush = 50.0f;
// Pressed against a low lump in his way (cooled lava, a fallen block, a marker), Santa steps
// over it, at most this often, while it is no higher than his knees.
constexpr double kStepOverEvery = 0.5;
constexpr float kKneeHeight = 1.1f;
constexpr float kStepClearance = 0.05f;

float Ny(const Collision2D& collision) {
    return collision.contacts[0].normal.y;
}

bool HasPoints(const GameManager&, const Collision2D& collision) {
    return !collision.contacts.empty();
}

bool OnFloor(const GameManager&, const Collision2D& collision) {
    return !collision.contacts.empty() && Ny(collision) > kFloor;
}

// Something in his way: he touches its side while he may walk.
bool InHisWay(const GameManager& game, const Collision2D& collision) {
    return game._ReadyToMove && !game.Won() && !collision.contacts.empty() &&
           std::abs(Ny(collision)) <= kFloor;
}

bool NotWon(const GameManager& game, Collider2D&) {
    return !game.Won();
}
} // namespace

std::span<const LevelTriggers::ContactRow> LevelTriggers::FootingBeginRows() {
    static const ContactRow rows[] = {
        // this      other      condition  steps
        {"Player", "Terrain", nullptr, &LevelTriggers::StandOnTerrain},
        {"Player", "Pin", OnFloor, &LevelTriggers::StandOnPin},
        {"Player", "Rock", nullptr, &LevelTriggers::LandOnRock},
    };
    return rows;
}

std::span<const LevelTriggers::ContactRow> LevelTriggers::FootingPersistRows() {
    static const ContactRow rows[] = {
        {"Player", "Terrain", HasPoints, &LevelTriggers::PressTerrain},
        {"Player", "Pin", OnFloor, &LevelTriggers::StandOnPin},
        {"Player", "Rock", InHisWay, &LevelTriggers::StepOver},
        {"Player", "UnlockPin", InHisWay, &LevelTriggers::StepOver},
        {"Player", "LockedPin", InHisWay, &LevelTriggers::StepOver},
    };
    return rows;
}

std::span<const LevelTriggers::ContactRow> LevelTriggers::FootingEndRows() {
    static const ContactRow rows[] = {
        {"Player", "Terrain", nullptr, &LevelTriggers::LeaveGround},
        {"Player", "Pin", nullptr, &LevelTriggers::LeaveGround},
        {"Player", "Rock", nullptr, &LevelTriggers::LeaveRock},
    };
    return rows;
}

std::span<const LevelTriggers::TriggerRow> LevelTriggers::FootingTriggerRows() {
    static const TriggerRow rows[] = {
        {"Player", "Rock", NotWon, &LevelTriggers::EnterRock},
    };
    return rows;
}

void LevelTriggers::StandOnTerrain(GameManager& game, const Collision2D&) {
    if (game._ReadyToMove)
        game._Move();
    game._Grounded = true;
}

void LevelTriggers::StandOnPin(GameManager& game, const Collision2D&) {
    game._Move();
    game._Grounded = true;
}

// Pushes twice when Santa was already allowed to walk, once when the rock is what allows him.
void LevelTriggers::LandOnRock(GameManager& game, const Collision2D&) {
    game.WalkOnIce();
    game._ReadyToMove = true;
    game._Grounded = true;
    if (AnimationPlayer* santa = game._PlayerAnimation.Get(); santa && !santa->IsPlaying())
        santa->Play();
    game.WalkOnIce();
}

// While he stands on terrain every step asks for one more push; pressing his head against it
// pushes him on towards the kid.
void LevelTriggers::PressTerrain(GameManager& game, const Collision2D& collision) {
    const float ny = Ny(collision);
    if (ny > kFloor) {
        game._Move();
        game._Grounded = true;
        return;
    }
    Rigidbody2D* body = game._PlayerRB2D.Get();
    if (ny >= kCeiling || !body)
        return;
    const float vy = body->Velocity().y;
    if (game._IsKidLeft)
        body->AddForce({-kHeadBumpPush, vy}, ForceMode::Force);
    if (game._IsKidRight)
        body->AddForce({kHeadBumpPush, vy}, ForceMode::Force);
}

// Leaving the top of terrain or a pin stops him; any other parting lets him through that piece
// from then on, until he is wholly above it: its top holds him again (see HoldFromAbove).
void LevelTriggers::LeaveGround(GameManager& game, const Collision2D& collision) {
    game._Grounded = false;
    if (collision.contacts.empty())
        return;
    if (Ny(collision) > kFloor) {
        if (Rigidbody2D* body = game._PlayerRB2D.Get())
            body->SetVelocity({0.0f, body->Velocity().y});
        game._NotGround();
    } else {
        IgnorePair(*collision.collider);
        m_passedThrough.push_back(collision.collider);
    }
}

// A wall Santa brushed sideways lets him through, but a piece he brushed at its corner on his
// way up (hopping over rock onto a floor) is the floor he then comes down on: once his feet
// are above its top it is solid again, or he would sink through the ground.
void LevelTriggers::HoldFromAbove() {
    Collider2D* own = Object().GetComponent<Collider2D>();
    if (!own)
        return;
    const Bounds2D santa = own->Bounds();
    const float feet = santa.centre.y - santa.extents.y;
    std::erase_if(m_passedThrough, [&](const Handle<Collider2D>& ground) {
        Collider2D* other = ground.Get();
        if (!other)
            return true;
        const Bounds2D box = other->Bounds();
        if (feet < box.centre.y + box.extents.y)
            return false;
        PhysicsWorld::Of(GetEngine()).IgnoreCollision(*own, *other, false);
        return true;
    });
}

// A lump on the floor lower than his knees (a blob of cooled lava, a rock block, a fallen
// padlock) would stop his walk for good: pressed against it, he steps over it towards the kid,
// as a walker steps over a stone; a hop could not do it, since leaving the floor stops him.
// Anything higher is a wall.
void LevelTriggers::StepOver(GameManager& game, const Collision2D& collision) {
    const Collider2D* own = Object().GetComponent<Collider2D>();
    const double now = GetEngine().GetTime().time;
    const float toward = game._IsKidRight ? 1.0f : (game._IsKidLeft ? -1.0f : 0.0f);
    if (!own || toward == 0.0f || now - m_lastStepOver < kStepOverEvery)
        return;
    const Bounds2D santa = own->Bounds();
    const Bounds2D lump = collision.collider->Bounds();
    const float top = lump.centre.y + lump.extents.y;
    if (top - (santa.centre.y - santa.extents.y) > kKneeHeight ||
        (lump.centre.x - santa.centre.x) * toward <= 0.0f)
        return;
    m_lastStepOver = now;
    const Vec2 at = Object().Position();
    const Vec2 centreOffset = santa.centre - at;
    const float x = lump.centre.x + toward * (lump.extents.x + santa.extents.x + kStepClearance);
    const float y = std::max(santa.centre.y, top + santa.extents.y + kStepClearance);
    Object().SetPosition(Vec2{x, y} - centreOffset);
}

void LevelTriggers::LeaveRock(GameManager& game, const Collision2D&) {
    game._Grounded = true;
}

void LevelTriggers::EnterRock(GameManager& game, Collider2D&) {
    game._ReadyToMove = true;
    game._Grounded = true;
    if (AnimationPlayer* santa = game._PlayerAnimation.Get(); santa && !santa->IsPlaying())
        santa->Play("PlayerMovement");
    game.WalkOnIce();
}

} // namespace gp
