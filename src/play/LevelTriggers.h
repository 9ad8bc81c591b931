#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TagId.h"

#include <span>
#include <string>
#include <vector>

namespace gp {

class AnimationPlayer;
class Collider2D;
class GameManager;
class Rigidbody2D;
class TrailRenderer;
struct Collision2D;
template <class T> class TypeBuilder;

/// The element component of a level: every lava, water, rock, bomb, germ and spike, and Santa
/// and the kid, carry one. Its kind is its object's tag ("Lava", "Water", "Rock", "Bomb",
/// "Germ", "Spike", "Player", "Kid"). It sets itself up on its first frame, runs the hazards'
/// idle loop, cools lava into rock, reacts to contacts and trigger overlaps by the tables of
/// LevelReactions.cpp, LevelOutcomes.cpp and SantaFooting.cpp, and hands the outcome of the
/// level to the level flow by the delayed calls ShowPassPanel and ShowFailPanel. Without a
/// level play controller it reacts to nothing.
class LevelTriggers : public Component {
public:
    /// Set at set-up on bombs; a template may also set it.
    bool isBomb = false;

    /// Puts the game's collision matrix in place (rock, liquids and the lava's sense).
    void OnCreate() override;
    /// Takes the hazard flags, the looks, body, trail and water parts, and starts the idle loop
    /// of a hazard.
    void OnStart() override;
    /// Ends a spike that a germ or a bomb took out, and water that was used up, once every
    /// report of that step is out; lets ground Santa passed through hold him again once he is
    /// above it; takes out what has left the world (Santa's fall out of it fails the level).
    void OnUpdate() override;
    void OnContactBegin(const Collision2D& collision) override;
    void OnContactPersist(const Collision2D& collision) override;
    void OnContactEnd(const Collision2D& collision) override;
    void OnTriggerBegin(Collider2D& other) override;
    /// Cooling: lava that overlaps water or rock turns into rock.
    void OnTriggerPersist(Collider2D& other) override;
    /// A report is taken where a row of its tables names this element's tag and the other's.
    bool TakesReport(uint16_t kind, const SceneObject& other) const override;

    /// The hazard idle loop: "Wait1" and the idle clip every 3 to 5 s while the hazard is
    /// active and the level is neither won nor failed.
    Routine LoopWait();
    /// Finishes cooling 0.4 s later: the rock look, tag "Rock", gravity scale 3.
    Routine TurnToIce();

    /// After a win: turns Santa to the kid, shows the gift and the win effect, and schedules
    /// ShowPassPanel in 3 s. Does nothing once the level is failed.
    void GiftPop();
    /// Hands a win to the level flow (LevelComplete), unless a fail came first.
    void ShowPassPanel();
    /// Hands a fail to the level flow (LevelFail, which acts only while the level is failed)
    /// and clears Won.
    void ShowFailPanel();
    /// Asks the level flow for the next level; for a control or an animation event.
    void NextLevel();

    /// Neither reached nor failed: a level is decided once, and a win stays a win.
    static bool LevelOpen(const GameManager& game);

    /// The hazard is still idling (cleared for good by a hazard-against-hazard contact).
    bool HazardActive() const { return isHazardActive; }

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<LevelTriggers>& type);

private:
    /// One row of a reaction table: this element's tag, the other's tag, a condition on the
    /// level's state and the report (null: none) and the steps.
    template <class Report> struct Row {
        using Condition = bool (*)(const GameManager& game, Report report);
        using Steps = void (LevelTriggers::*)(GameManager& game, Report report);
        Row(const char* selfTag, const char* otherTag, Condition when, Steps then)
            : self(selfTag), other(otherTag), condition(when), steps(then) {}
        TagId self;
        TagId other;
        Condition condition;
        Steps steps;
    };
    using ContactRow = Row<const Collision2D&>;
    using TriggerRow = Row<Collider2D&>;

    // The tables, each in the order its rows are tested.
    static std::span<const ContactRow> ContactBeginRows();
    static std::span<const ContactRow> ContactPersistRows();
    static std::span<const TriggerRow> TriggerBeginRows();
    static std::span<const ContactRow> FootingBeginRows();
    static std::span<const ContactRow> FootingPersistRows();
    static std::span<const ContactRow> FootingEndRows();
    static std::span<const TriggerRow> FootingTriggerRows();
    static std::span<const TriggerRow> CoolingRows();
    static std::span<const TriggerRow> CoolingBeginRows();

    template <class Report>
    void RunRows(std::span<const Row<Report>> rows, const SceneObject& other, Report report);
    template <class Report> bool Names(const Row<Report>& row, const SceneObject& other) const;
    template <class Report>
    bool AnyNames(std::span<const Row<Report>> rows, const SceneObject& other) const;

    // Contact begin rows 1 to 21 and the persisting spike (LevelReactions.cpp).
    void SpikeBouncesOffPin(GameManager& game, const Collision2D& collision);
    void WaterUsedUpByLava(GameManager& game, const Collision2D& collision);
    void LavaReachesKid(GameManager& game, const Collision2D& collision);
    void PassThrough(GameManager& game, const Collision2D& collision);
    void WaterUsedUpByRock(GameManager& game, const Collision2D& collision);
    void BombMeetsKid(GameManager& game, const Collision2D& collision);
    void HazardReachesKid(GameManager& game, const Collision2D& collision);
    void LavaReachesSanta(GameManager& game, const Collision2D& collision);
    void SantaInLavaSelf(GameManager& game, const Collision2D& collision);
    void HazardKillsSanta(GameManager& game, const Collision2D& collision);
    void BombKillsSanta(GameManager& game, const Collision2D& collision);
    void SpikeMeetsGerm(GameManager& game, const Collision2D& collision);
    void SpikeMeetsBomb(GameManager& game, const Collision2D& collision);
    void CalmHazard(GameManager& game, const Collision2D& collision);
    void GermMeetsSpike(GameManager& game, const Collision2D& collision);
    void BombMeetsGerm(GameManager& game, const Collision2D& collision);
    void SpikeStaysOnSanta(GameManager& game, const Collision2D& collision);
    /// Hides the water at once and takes its element out once every report of the step is out.
    void UseUpWater();
    /// The Santa fail steps with the clip; `bomb` adds the bomb's own sound and clip.
    void SantaFailSteps(GameManager& game, const std::string& clip, bool bomb);
    void LeaveWorld();

    // Trigger rows, the win steps and the kid fail steps (LevelOutcomes.cpp).
    void SantaReachesKid(GameManager& game, Collider2D& other);
    void BombEntersKid(GameManager& game, Collider2D& other);
    void HazardEntersKid(GameManager& game, Collider2D& other);
    void KidFailSteps(GameManager& game, Collider2D& other, const std::string& clip);

    // Santa's footing rows (SantaFooting.cpp).
    void StandOnTerrain(GameManager& game, const Collision2D& collision);
    void StandOnPin(GameManager& game, const Collision2D& collision);
    void LandOnRock(GameManager& game, const Collision2D& collision);
    void PressTerrain(GameManager& game, const Collision2D& collision);
    void LeaveGround(GameManager& game, const Collision2D& collision);
    void LeaveRock(GameManager& game, const Collision2D& collision);
    void StepOver(GameManager& game, const Collision2D& collision);
    void EnterRock(GameManager& game, Collider2D& other);
    void HoldFromAbove();

    // Cooling rows (LevelTriggers.cpp).
    void LavaMeetsWater(GameManager& game, Collider2D& other);
    void BecomeRock(GameManager& game, Collider2D& other);
    /// The rock look in place of the lava's, with the steam once.
    void ShowRock();

    // Steps shared by the tables.
    void PlaySound(const std::string& name);
    /// The stem followed by a digit drawn from 1 to `last`.
    void PlayNumbered(const std::string& stem, int last);
    void PlayFailSound() { PlayNumbered("Fail", 3); }
    void PlayEnemySound() { PlayNumbered("Enemy", 2); }
    /// Ignores every later contact between this object's first collider and `other`.
    void IgnorePair(Collider2D& other);
    AnimationPlayer* OwnAnimation() const;
    Rigidbody2D* OwnBody() const;

    // Taken at set-up. The looks are the first child's renderer (a sprite, or a liquid blob)
    // and those of the first and second children of that child; its third child, when there is
    // one, is the puff of steam lava gives off as it cools.
    Handle<Component> _Lava;
    Handle<Component> _Glow;
    Handle<Component> _Rock;
    Handle<SceneObject> _Steam;
    Handle<Rigidbody2D> IceRb2d;
    Handle<TrailRenderer> _LavaTrail;
    Handle<SceneObject> _Water;
    Handle<TrailRenderer> _WaterTrail;
    Handle<AnimationPlayer> _BombAnim;
    Handle<AnimationPlayer> _GermAnim;
    Handle<AnimationPlayer> _SpikeAnim;
    bool isGerm = false;
    bool isSpike = false;
    bool isHazardActive = false;
    bool m_vanishPending = false;
    /// Terrain and pins Santa passes through since he left them sideways.
    std::vector<Handle<Collider2D>> m_passedThrough;
    bool m_leftWorld = false;
    double m_lastStepOver = -1.0e9;
};

} // namespace gp
