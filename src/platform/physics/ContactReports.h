#pragma once

#include "platform/physics/Collision2D.h"
#include "platform/physics/ReportTargets.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gp {

class Collider2D;
class Component;
class PhysicsWorld;
class SceneObject;

/// Box2D's listener and filter for one world. Inside a step it only records: pairs that
/// begin touching, pairs that stop. After the step it reports them to the components, in a
/// fixed order. Ends that happen outside a step (a body or fixture removed) are reported when
/// the world asks, right after the call that caused them. A pair with a trigger that no
/// component takes a report of is never made, so Box2D spends nothing on it; when a tag change
/// makes someone take it, the world revives the fixture's pairs (Revive).
class ContactReports final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactReports(PhysicsWorld& world);

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    /// Whether a component of either collider takes a trigger report of the other.
    static bool TriggerTaken(Collider2D& a, Collider2D& b);
    /// Call before a step, for a fixture whose pairs someone may take now and no one took
    /// before (a tag changed): the trigger pairs that Box2D never made and that overlap go on
    /// as pairs that persist, reported from this step, as they would have been had they been
    /// made all along; Box2D makes them in the course of the next steps.
    void Revive(b2Fixture& fixture);
    /// Call before a fixture goes: the revived pairs that wait for its contact go with it (a
    /// fixture made later at its address is another).
    void ForgetRevived(const b2Fixture& fixture);
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Brackets b2World::Step: ends recorded in between wait for DispatchStep.
    void BeginStep();
    void EndStep();
    /// Reports the last step: contact begin, persist, end; then trigger begin, persist. Only
    /// bodies are ever awake, so with none awake no pair persists.
    void DispatchStep(bool anyBodyAwake);
    /// Reports the ends recorded outside a step, in the order they happened.
    void DeliverImmediateEnds();
    /// While silenced (teardown), ends are forgotten without reports.
    void Silence(bool silent) { m_silence += silent ? 1 : -1; }

private:
    enum class Call { Begin, Persist, End };

    /// One touching pair of fixtures, from its BeginContact to its EndContact. A pair fills one
    /// cache line, because every step scans them all for the persisting ones; where it touches
    /// is kept apart, in a Touch.
    struct alignas(64) Pair {
        b2Contact* contact = nullptr; // null once ended
        b2Body* bodyA = nullptr;
        b2Body* bodyB = nullptr;
        uint64_t colliderA = 0;
        uint64_t colliderB = 0;
        uint32_t serial = 0; // changes whenever the slot is freed
        uint32_t beginStep = 0;
        bool alive = false;
        bool trigger = false;
        bool endedInStep = false;
        uint8_t reported = 0;      // sides (1: A, 2: B) that have had their begin report
        uint8_t persistTakers = 0; // per side (A: 1, B: 4): known, and then 2 or 8 if taken
        bool endHeard = false;     // with persistTakers: a side takes the pair's end report
        unsigned long long takersVersion = 0; // SceneObject::ReportsVersion of persistTakers
    };
    static_assert(sizeof(Pair) == 64);
    /// Where a pair touches, as its contact reports tell it, in the slot of its pair.
    struct Touch {
        uint8_t pointCount = 0;
        b2Vec2 normal{0.0f, 0.0f}; // from A towards B
        b2Vec2 points[b2_maxManifoldPoints];
        b2Vec2 relativeVelocity{0.0f, 0.0f}; // B's velocity minus A's, kept when the pair ends
    };
    struct Event {
        uint32_t slot;
        uint32_t serial;
    };
    /// A pair Revive made, which waits for Box2D's contact of the two fixtures.
    struct Revived {
        uint32_t slot;
        uint32_t serial;
        const b2Fixture* fixtureA;
        const b2Fixture* fixtureB;
    };
    /// The revived pairs waiting, in the order they were made, found by their two fixtures at
    /// once: a tag that changes on a whole pool of blobs revives hundreds of pairs in one step.
    class RevivedPairs {
    public:
        bool Empty() const { return m_waiting.empty(); }
        void Add(const Revived& revived);
        /// Whether a pair of the two fixtures waits, either way round.
        bool Contains(const b2Fixture* a, const b2Fixture* b) const;
        /// Takes out the waiting pair of the two fixtures, either way round.
        std::optional<Revived> Take(const b2Fixture* a, const b2Fixture* b);
        /// Takes out, in order, the waiting pairs for which `drop` says so.
        template <class F> void DropIf(F&& drop);

    private:
        using Key = std::pair<const b2Fixture*, const b2Fixture*>;
        struct KeyHash {
            size_t operator()(const Key& key) const;
        };
        static Key KeyOf(const b2Fixture* a, const b2Fixture* b);

        std::vector<Revived> m_waiting;
        std::unordered_set<Key, KeyHash> m_keys;
    };

    /// Maps a live b2Contact to its pair slot: open addressing, no allocation once grown.
    class ContactIndex {
    public:
        void Insert(const b2Contact* contact, uint32_t slot);
        /// Removes the contact and returns its slot, or UINT32_MAX when it is not there.
        uint32_t Take(const b2Contact* contact);

    private:
        struct Entry {
            const b2Contact* key = nullptr;
            uint32_t slot = 0;
        };
        size_t Home(const b2Contact* contact) const;
        void Grow();
        std::vector<Entry> m_entries;
        size_t m_count = 0;
    };

    uint32_t AllocatePair();
    /// The revived pair of the contact's two fixtures, taken off the waiting list; or kNoSlot.
    uint32_t Adopt(b2Contact* contact);
    /// Drops revived pairs whose contact did not come in their next step, or whose colliders
    /// are gone.
    void DropStaleRevived();
    void FreePair(uint32_t slot);
    void RefreshPoints(uint32_t slot);
    void ReportContact(Event event, Call call);
    void ReportTrigger(Event event, Call call);
    /// Whether the event's pair may still be reported for `call`.
    bool Current(Event event, Call call) const;
    void DeliverContact(Collider2D& own, Collider2D& other, const Touch& touch, float sign,
                        b2Vec2 relativeVelocity, Call call);
    void DeliverTrigger(Collider2D& own, Collider2D& other, Call call);
    /// Whether a component of own's side takes the report of this kind from other.
    static bool SideTakes(Collider2D& own, const Collider2D& other, uint16_t kind);
    /// SideTakes for the pair's persist reports, kept on the pair until a tag changes. `side` is
    /// 0 for A, 1 for B.
    bool PersistTaken(Pair& pair, int side, Collider2D& own, const Collider2D& other);
    /// Whether both sides are known, since the last change of a tag, to take none of the pair's
    /// persist reports.
    static bool KnownUntaken(const Pair& pair);
    /// Runs the call on every active component of the collider's object and, when the body
    /// lives on another object, of the body's object, that takes it from the other object.
    template <class F>
    static void DeliverToObjects(Collider2D& own, const SceneObject& other, uint16_t kind,
                                 const char* what, F&& call);
    template <class F>
    static void DeliverToObject(SceneObject& object, ReportTargets& targets,
                                const SceneObject& other, uint16_t kind, const char* what, F& call);
    /// The components of the object that take any report, listed anew when they changed.
    static const std::vector<Component*>& Targets(SceneObject& object, ReportTargets& targets);

    PhysicsWorld& m_world;
    std::vector<Pair> m_pairs;
    std::vector<Touch> m_touches; // one for each pair
    std::vector<uint32_t> m_freePairs;
    ContactIndex m_index;
    std::vector<Event> m_begins;
    std::vector<Event> m_stepEnds;
    std::vector<Event> m_immediateEnds;
    size_t m_immediateCursor = 0;
    int m_immediateDepth = 0;
    std::vector<Event> m_contactPersists;
    std::vector<Event> m_triggerPersists;
    RevivedPairs m_revived;
    std::vector<b2Fixture*> m_near;                          // scratch of Revive
    std::vector<std::vector<ContactPoint2D>> m_pointBuffers; // one per nesting depth
    size_t m_pointDepth = 0;
    uint32_t m_step = 0;
    bool m_inStep = false;
    int m_silence = 0;
};

} // namespace gp
