/*
 * Runs one level element from set-up to removal and turns physics reports into reactions. OnStart
 * reads the object's tag and children into flags and handles, which the idle loop and the cooling
 * steps use later. A report is first judged by tag in TakesReport; RunRows then walks the tables
 * for that kind and calls the steps of the rows that fit, with GameManager holding the level state
 * they share. Cooling retags the object from "Lava" to "Rock", so the same element answers to
 * different rows afterwards. Steps can leave removal to OnUpdate through m_vanishPending.
 */
#include "play/LevelTriggers.h"

#include "audio/AudioManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "play/GameManager.h"
#include "play/PhysicsLayers.h"

#include <cmath>

namespace gp {

namespace {
constexpr float kIdleWaitShortest = 3.0f;
constexpr float kIdleWaitLongest = 5.0f;
constexpr double kCoolingSeconds = 0.4;
constexpr float kRockGravityScale = 3.0f;
// The world: the level's frame (x -11.25 to 11.25, y -20 to 20) with a margin. Nothing that
// plays a part is ever out there; something that gets there fell or was flung out for good.
constexpr float kWorldHalfWidth = 13.0f;
constexpr float kWorldBottom = -23.0f;

// There is no upper limit, so something thrown upwards stays in play until it comes down. Both
// tests are strict: x = 13 or y = -23 is still inside, x = -13.1 is out.
bool OutOfWorld(Vec2 position) {
    return position.y < kWorldBottom || std::abs(position.x) > kWorldHalfWidth;
}

// What draws an element's part: a sprite, or a drop of liquid drawn merged with its kind.
Component* LookOf(const SceneObject& object) {
    // The sprite wins when an object has both.
    if (auto* sprite = object.GetComponent<SpriteRenderer>())
        return sprite;
    return object.GetComponent<LiquidBlob>();
}

// A null parent or an index past the end gives null, which lets OnStart chain lookups through a
// child that does not exist.
SceneObject* ChildOf(const SceneObject* parent, size_t index) {
    return parent && index < parent->ChildCount() ? &parent->Child(index) : nullptr;
}

Component* LookAt(const SceneObject* object) {
    return object ? LookOf(*object) : nullptr;
}

template <class T> void Show(const Handle<T>& part, bool shown) {
    if (T* component = part.Get())
        component->SetEnabled(shown);
}
} // namespace

bool LevelTriggers::LevelOpen(const GameManager& game) {
    return !game.Won() && !game._IsFail && !game._IsKidReached;
}

// Runs for each element, so Apply has to stay harmless when repeated on the same world.
void LevelTriggers::OnCreate() {
    PhysicsLayers::Apply(PhysicsWorld::Of(GetEngine()));
}

void LevelTriggers::OnStart() {
    SceneObject& self = Object();
    if (self.CompareTag("Germ")) {
        isHazardActive = true;
        isGerm = true;
        _GermAnim = OwnAnimation();
    }
    if (self.CompareTag("Bomb")) {
        isHazardActive = true;
        isBomb = true;
        _BombAnim = OwnAnimation();
    }
    if (self.CompareTag("Spike")) {
        isSpike = true;
        isHazardActive = true;
        _SpikeAnim = OwnAnimation();
    }
    // Each look is taken on its own: a part that is missing leaves only its own field empty.
    SceneObject* look = ChildOf(&self, 0);
    // These indices fix the order of the children: if the look has a single child, _Glow is looked
    // up there while _Rock and _Steam stay empty.
    _Rock = LookAt(ChildOf(look, 1));
    _Steam = ChildOf(look, 2);
    _Glow = LookAt(ChildOf(look, 0));
    _Lava = LookAt(look);
    IceRb2d = OwnBody();
    // Comes after the flags and animations are taken, because the loop's first pass reads them and
    // ends at once if isHazardActive is still false.
    if (self.CompareTag("Spike") || self.CompareTag("Bomb") || self.CompareTag("Germ"))
        StartRoutine(LoopWait());
    _LavaTrail = self.GetComponent<TrailRenderer>();
    if (self.CompareTag("Spike"))
        if (Rigidbody2D* body = OwnBody())
            body->SetVelocity({0.0f, 0.0f});
    _Water = look;
    // The same component as _LavaTrail: cooling switches it off under that name, water used up by
    // lava under this one.
    _WaterTrail = self.GetComponent<TrailRenderer>();
}

void LevelTriggers::OnUpdate() {
    if (m_vanishPending) {
        // Cleared before the object goes, so that an element made active again later does not
        // vanish on its next update.
        m_vanishPending = false;
        Object().SetActive(false);
        return;
    }
    if (!m_passedThrough.empty())
        HoldFromAbove();
    if (!m_leftWorld && OutOfWorld(Object().Position()))
        LeaveWorld();
}

// Santa out of the world fails the level as a hazard would; anything else just goes.
void LevelTriggers::LeaveWorld() {
    // Santa's object is not deactivated here, so without this latch the check in OnUpdate would
    // pass again on later frames.
    m_leftWorld = true;
    if (!Object().CompareTag("Player")) {
        Object().SetActive(false);
        return;
    }
    GameManager* game = GameManager::Instance.Get();
    if (game && LevelOpen(*game))
        SantaFailSteps(*game, "Santalose", false);
}

Routine LevelTriggers::LoopWait() {
    PlaySound("Wait1");
    for (;;) {
        if (isSpike && _SpikeAnim)
            _SpikeAnim->Play();
        // A running "GermSpikeReaction", like "Bomb" below, is left alone so that the idle clip
        // does not replace it.
        if (isGerm && _GermAnim && !_GermAnim->IsPlaying("GermSpikeReaction"))
            _GermAnim->Play();
        if (isBomb && _BombAnim && !_BombAnim->IsPlaying("Bomb")) {
            _BombAnim->Rewind();
            _BombAnim->Play("BombStatic");
        }
        const GameManager* game = GameManager::Instance.Get();
        // Leaving here ends the loop for good; it does not resume if the flags change back.
        if (!isHazardActive || !game || game->_IsFail || game->Won())
            co_return;
        co_await WaitSeconds(GetEngine().GetRandom().Range(kIdleWaitShortest, kIdleWaitLongest));
        // The level may have been decided, or the manager gone, during the wait, so the pointer
        // from before it is not reused.
        game = GameManager::Instance.Get();
        if (game && !game->_IsFail && !game->Won())
            PlaySound("Wait1");
    }
}

// Where rock and lava overlap, each side has a row for its own report. Tags are compared live, so
// once the lava is tagged "Rock" neither side matches any longer: no row pairs rock with rock, or
// rock with water.
std::span<const LevelTriggers::TriggerRow> LevelTriggers::CoolingRows() {
    static const TriggerRow rows[] = {
        // this     other    condition  steps
        {"Lava", "Water", nullptr, &LevelTriggers::LavaMeetsWater},
        {"Rock", "Lava", nullptr, &LevelTriggers::BecomeRock},
        {"Lava", "Rock", nullptr, &LevelTriggers::BecomeRock},
    };
    return rows;
}

// Water falling fast can reach the lava's sense and the lava itself in one step, and the lava
// uses it up as they touch: there is no later step of the overlap to cool in. Rock and lava stay
// where they meet, and cool on the overlap's next step.
std::span<const LevelTriggers::TriggerRow> LevelTriggers::CoolingBeginRows() {
    static const TriggerRow rows[] = {
        // this     other    condition  steps
        {"Lava", "Water", nullptr, &LevelTriggers::LavaMeetsWater},
    };
    return rows;
}

// Shows the rock at once, whereas BecomeRock leaves that to TurnToIce. The new tag keeps the next
// step of the same overlap from starting the cooling again. _isIce is set before the routine
// starts because TurnToIce gives up without it.
void LevelTriggers::LavaMeetsWater(GameManager& game, Collider2D&) {
    ShowRock();
    Object().SetTag("Rock");
    Object().SetLayer(PhysicsLayers::kRock);
    game._isIce = true;
    StartRoutine(TurnToIce());
}

// Tag and layer change now, so the element counts as rock in later reports while it may still look
// like lava; look and gravity scale follow after the wait.
void LevelTriggers::BecomeRock(GameManager& game, Collider2D&) {
    Object().SetTag("Rock");
    Object().SetLayer(PhysicsLayers::kRock);
    game._isIce = true;
    StartRoutine(TurnToIce());
}

Routine LevelTriggers::TurnToIce() {
    const GameManager* game = GameManager::Instance.Get();
    // The flag is shared by the whole level and tested only before the wait. If one element starts
    // cooling at 0 s and another at 0.3 s, the first clears it at 0.4 s and the second still
    // finishes at 0.7 s.
    if (!game || !game->_isIce)
        co_return;
    co_await WaitSeconds(kCoolingSeconds);
    ShowRock();
    Object().SetTag("Rock");
    if (Rigidbody2D* body = IceRb2d.Get())
        body->SetGravityScale(kRockGravityScale);
    if (GameManager* now = GameManager::Instance.Get())
        now->_isIce = false;
}

void LevelTriggers::ShowRock() {
    Show(_Rock, true);
    Show(_Lava, false);
    Show(_Glow, false);
    Show(_LavaTrail, false);
    SceneObject* steam = _Steam.Get();
    // After water, ShowRock runs twice, at once and again from TurnToIce; steam still active from
    // the first call is neither restarted nor heard again. An element without a steam child makes
    // no steam sound either.
    if (!steam || steam->ActiveSelf())
        return;
    steam->SetActive(true);
    if (AudioManager* audio = AudioManager::instance.Get())
        StartRoutine(audio->PlayIfQuiet("Steam"));
}

template <class Report>
bool LevelTriggers::Names(const Row<Report>& row, const SceneObject& other) const {
    return Object().CompareTag(row.self) && other.CompareTag(row.other);
}

template <class Report>
bool LevelTriggers::AnyNames(std::span<const Row<Report>> rows, const SceneObject& other) const {
    for (const Row<Report>& row : rows)
        if (Names(row, other))
            return true;
    return false;
}

template <class Report>
void LevelTriggers::RunRows(std::span<const Row<Report>> rows, const SceneObject& other,
                            Report report) {
    // A match does not end the walk, and Names reads the tags afresh for each row, so steps that
    // retag this object change which later rows fit. The manager is also fetched per row, since
    // earlier steps have run in between.
    for (const Row<Report>& row : rows) {
        GameManager* game = GameManager::Instance.Get();
        if (!game)
            return;
        if (Names(row, other) && (!row.condition || row.condition(*game, report)))
            (this->*row.steps)(*game, report);
    }
}

// Has to name the same tables as the handler for each kind, or the rows of a table left out here
// would not count. Only tags are compared; conditions wait for RunRows, which sees the level's
// state at that moment. Kinds without a table are accepted.
bool LevelTriggers::TakesReport(uint16_t kind, const SceneObject& other) const {
    switch (kind) {
    case ComponentCalls::kContactBegin:
        return AnyNames(ContactBeginRows(), other) || AnyNames(FootingBeginRows(), other);
    case ComponentCalls::kContactPersist:
        return AnyNames(ContactPersistRows(), other) || AnyNames(FootingPersistRows(), other);
    case ComponentCalls::kContactEnd:
        return AnyNames(FootingEndRows(), other);
    case ComponentCalls::kTriggerBegin:
        return AnyNames(TriggerBeginRows(), other) || AnyNames(FootingTriggerRows(), other) ||
               AnyNames(CoolingBeginRows(), other);
    case ComponentCalls::kTriggerPersist:
        return AnyNames(CoolingRows(), other);
    default:
        return true;
    }
}

void LevelTriggers::OnContactBegin(const Collision2D& collision) {
    // Report is spelled out because deducing it from the last argument would give plain
    // Collision2D, in conflict with the reference type in the rows.
    RunRows<const Collision2D&>(ContactBeginRows(), collision.gameObject, collision);
    RunRows<const Collision2D&>(FootingBeginRows(), collision.gameObject, collision);
}

void LevelTriggers::OnContactPersist(const Collision2D& collision) {
    RunRows<const Collision2D&>(ContactPersistRows(), collision.gameObject, collision);
    RunRows<const Collision2D&>(FootingPersistRows(), collision.gameObject, collision);
}

void LevelTriggers::OnContactEnd(const Collision2D& collision) {
    RunRows<const Collision2D&>(FootingEndRows(), collision.gameObject, collision);
}

void LevelTriggers::OnTriggerBegin(Collider2D& other) {
    RunRows<Collider2D&>(TriggerBeginRows(), other.Object(), other);
    RunRows<Collider2D&>(FootingTriggerRows(), other.Object(), other);
    // Cooling goes last because it retags the lava: the two tables before it still see "Lava".
    RunRows<Collider2D&>(CoolingBeginRows(), other.Object(), other);
}

void LevelTriggers::OnTriggerPersist(Collider2D& other) {
    RunRows<Collider2D&>(CoolingRows(), other.Object(), other);
}

void LevelTriggers::PlaySound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance.Get())
        StartRoutine(audio->Play(name));
}

void LevelTriggers::PlayNumbered(const std::string& stem, int last) {
    // The upper end of the range is left out: last = 3 gives Range(1, 4), so "Fail" becomes
    // "Fail1", "Fail2" or "Fail3".
    PlaySound(stem + std::to_string(GetEngine().GetRandom().Range(1, last + 1)));
}

void LevelTriggers::IgnorePair(Collider2D& other) {
    // Only this pair of colliders is handed over, so another collider on either object is
    // unaffected; an element without a collider ignores nothing.
    if (auto* own = Object().GetComponent<Collider2D>())
        PhysicsWorld::Of(GetEngine()).IgnoreCollision(*own, other);
}

AnimationPlayer* LevelTriggers::OwnAnimation() const {
    return Object().GetComponent<AnimationPlayer>();
}

Rigidbody2D* LevelTriggers::OwnBody() const {
    return Object().GetComponent<Rigidbody2D>();
}

void LevelTriggers::Describe(TypeBuilder<LevelTriggers>& type) {
    // isBomb is registered as a field, so content can set it; the other three flags are exposed
    // through getters that only read. "ShowFailPanel" is also the string the reactions pass to
    // Invoke, so the two have to be renamed together.
    type.Field("isBomb", &LevelTriggers::isBomb)
        .State("isGerm", [](const LevelTriggers& e) { return e.isGerm; })
        .State("isSpike", [](const LevelTriggers& e) { return e.isSpike; })
        .State("isHazardActive", [](const LevelTriggers& e) { return e.isHazardActive; })
        .Method("GiftPop", &LevelTriggers::GiftPop)
        .Method("ShowPassPanel", &LevelTriggers::ShowPassPanel)
        .Method("ShowFailPanel", &LevelTriggers::ShowFailPanel)
        .Method("NextLevel", &LevelTriggers::NextLevel);
}

GIFTPIN_COMPONENT(LevelTriggers) {
    LevelTriggers::Describe(type);
}

} // namespace gp
