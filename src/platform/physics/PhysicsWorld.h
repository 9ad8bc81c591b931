#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2Fixture;
class b2World;

namespace gp {

class Collider2D;
class ContactReports;
class Engine;
class Rigidbody2D;
class SceneObject;

/// The 2D physics of one engine, on Box2D. Each fixed step it applies what changed since the
/// last one (new bodies and colliders, moved objects, forces), steps the world, moves the
/// bodies' objects, then reports contacts and triggers to the components of both objects:
/// contact begin, persist and end, then trigger begin and persist. A pair persists in every
/// step while it touches, unless both bodies sleep. Removing a collider or body (disable,
/// deactivate, destroy) ends its contacts with end reports at once. A trigger's pair that no
/// component takes a report of is left to no one: Box2D never makes it, until a tag changes.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr int kLayerCount = 32;

    /// The engine's world, made and added to the engine's systems on first use.
    static PhysicsWorld& Of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// World units per second squared; (0, -9.81) to begin with.
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    /// Whether colliders on layers a and b meet (both ways); every pair does to begin with.
    /// Throws std::out_of_range for a layer outside 0..31.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// Makes the two colliders pass through each other from the next step on (a touching pair
    /// then ends), or meet again.
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider2D& a, const Collider2D& b) const;

    /// One step of `seconds`; the frame loop calls it every 0.02 s of scaled time.
    void FixedStep(float seconds) override;

    /// The Box2D world underneath, to read only: for benchmarks that step a plain Box2D copy of
    /// the same world beside it.
    const b2World& Box2DWorld() const { return *m_world; }
    /// The collider a fixture of that world stands for; null once the collider is gone.
    const Collider2D* ColliderOf(const b2Fixture& fixture) const;
    /// Whether a component takes a trigger report of the two fixtures' colliders, without which
    /// a pair with a trigger is not made.
    bool TriggerTaken(const b2Fixture& a, const b2Fixture& b) const;

private:
    friend class Collider2D;
    friend class ContactReports;
    friend class Rigidbody2D;

    struct ColliderSlot {
        Collider2D* collider = nullptr;
        uint32_t generation = 0;
    };
    /// A body with what the sync after each step reads first: a body that slept then and
    /// sleeps still is passed over without its component being read.
    struct BodyEntry {
        Rigidbody2D* rb = nullptr;
        b2Body* body = nullptr; // rb->m_body, once built
        bool wasAwake = false;
    };

    // Registration, called by the components.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body, bool report);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, bool report);
    void QueueDirty(Collider2D& collider);
    void EnsureColliderId(Collider2D& collider);
    void ReleaseColliderId(Collider2D& collider);
    /// The collider an id names, or null once that collider is gone.
    Collider2D* ColliderOf(uint64_t id) const;
    /// The id of the collider a fixture stands for; 0 when there is none.
    uint64_t ColliderIdOf(const b2Fixture& fixture) const;
    Collider2D* ColliderOf(b2Fixture* fixture) const;

    // The work before a step.
    void PrepareStep();
    /// Finds again the pairs of colliders whose objects' tags or report takers changed.
    void RefilterChangedTakers();
    void BuildBody(Rigidbody2D& body);
    void AttachCollider(Collider2D& collider);
    void DetachCollider(Collider2D& collider, bool report);
    /// Follows a change of the collider's object (moved, scaled, re-layered, re-parented).
    void RefreshCollider(Collider2D& collider);
    void UpdateShape(Collider2D& collider);
    bool ShapeIsBuildable(Collider2D& collider);
    void ApplyMaterial(Collider2D& collider);
    void SyncBodyFromObject(Rigidbody2D& body);
    /// Moves the objects of the bodies that moved; returns whether any body is awake.
    bool SyncBodiesToObjects();
    Rigidbody2D* FindHost(const Collider2D& collider) const;
    void MarkCollidersBelow(SceneObject& object);
    b2Body* Anchor();
    /// Moves a body and wakes it and every body touching it.
    static void Teleport(b2Body& body, Vec2 position, float radians);
    /// Wakes the bodies that touch `body` (only through `fixture`, when given). Box2D leaves a
    /// sleeping body in the air when what holds it up moves, goes or stops colliding.
    static void WakeTouching(b2Body& body, const b2Fixture* fixture = nullptr);
    /// Reports the contact ends that the last Box2D call caused, outside a step.
    void DeliverEnds();
    /// Lists keep each item's place in it (m_listIndex), so that it leaves in constant time.
    template <class Entry, class T> static void AddToList(std::vector<Entry>& list, T& item);
    template <class Entry, class T> static void RemoveFromList(std::vector<Entry>& list, T& item);
    static Collider2D& ItemOf(Collider2D* entry) { return *entry; }
    static Rigidbody2D& ItemOf(const BodyEntry& entry) { return *entry.rb; }

    Engine& m_engine;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<ContactReports> m_reports;
    std::array<uint32_t, kLayerCount> m_layerMasks;
    std::vector<ColliderSlot> m_colliderSlots;
    std::vector<uint32_t> m_freeColliderSlots;
    std::vector<BodyEntry> m_bodies;
    std::vector<Rigidbody2D*> m_pendingBodies;
    std::vector<Collider2D*> m_colliders;
    std::vector<Collider2D*> m_dirtyColliders;
    std::vector<Rigidbody2D*> m_newBodies; // scratch of PrepareStep
    std::vector<Collider2D*> m_attaching;  // scratch of PrepareStep
    b2Body* m_anchor = nullptr;            // the fixed end of freeze-x joints
    unsigned long long m_reportsSeen = 0;  // SceneObject::ReportsVersion at the last step
    unsigned long long m_movedByStep = 0;  // watched transform version when a step left objects
};

} // namespace gp
