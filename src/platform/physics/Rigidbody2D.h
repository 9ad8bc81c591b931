#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/physics/ReportTargets.h"

#include <cstddef>
#include <string>
#include <vector>

class b2Body;
class b2Joint;

namespace gp {

class Collider2D;
class PhysicsWorld;
template <class T> class TypeBuilder;

/// How a body moves: pushed by forces and contacts, moved only by its velocity, or not at all.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// How AddForce and AddTorque act: spread over the next physics step, or at once.
enum class ForceMode { Force, Impulse };

/// A rigid body on its object. The colliders on the object and on its children (down to the
/// next Rigidbody2D) make its shape. After each physics step the body moves its object; moving
/// the object teleports the body. Angles are in degrees, as on scene objects.
class Rigidbody2D : public Component {
public:
    /// Registers the authored fields: bodyType, mass, gravityScale, drag, angularDrag,
    /// freezeRotation, freezePositionX, sleepingAllowed, simulated.
    static void Describe(TypeBuilder<Rigidbody2D>& type);

    ~Rigidbody2D() override;

    /// Dynamic to begin with (authored "bodyType").
    RigidbodyType2D BodyType() const { return m_bodyType; }
    /// Changing the type ends the body's contacts (they begin again at the next step).
    void SetBodyType(RigidbodyType2D type);
    /// The body's mass, 1 to begin with.
    float Mass() const { return m_mass; }
    /// Sets the colliders' density so that the body weighs `mass`; throws ContentError
    /// unless it is a finite number above zero.
    void SetMass(float mass);
    /// How strongly the world's gravity pulls this body, 1 to begin with.
    float GravityScale() const { return m_gravityScale; }
    /// Throws ContentError unless the scale is finite.
    void SetGravityScale(float scale);
    /// Slowing of the velocity (authored "drag"), 0 to begin with.
    float LinearDamping() const { return m_linearDamping; }
    /// Throws ContentError unless the damping is a finite number of at least 0.
    void SetLinearDamping(float damping);
    /// Slowing of the turning (authored "angularDrag"), 0.05 to begin with.
    float AngularDamping() const { return m_angularDamping; }
    /// Throws ContentError unless the damping is a finite number of at least 0.
    void SetAngularDamping(float damping);
    /// Whether the body never turns.
    bool FreezeRotation() const { return m_freezeRotation; }
    /// Stops or frees turning; stopping it also stops the current spin.
    void SetFreezeRotation(bool freeze);
    /// Whether the body's x is held.
    bool FreezePositionX() const { return m_freezePositionX; }
    /// Holds the body's x where it is now (or where it is teleported to); y and turning stay
    /// free.
    void SetFreezePositionX(bool freeze);
    /// Whether the body may fall asleep at rest (then its pairs stop persisting), true at first.
    bool SleepingAllowed() const { return m_sleepingAllowed; }
    void SetSleepingAllowed(bool allowed);
    /// Whether the body takes part in the world, true at first.
    bool Simulated() const { return m_simulated; }
    /// A body that is not simulated keeps its state but meets nothing; its contacts end now.
    void SetSimulated(bool simulated);
    /// Whether the body takes part in steps; false once it has come to rest and fallen asleep.
    bool IsAwake() const;

    /// World units per second.
    Vec2 Velocity() const;
    /// Sets the velocity now (before the first step, the one the body starts with).
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    /// Sets the turning speed now, in degrees per second.
    void SetAngularVelocity(float degreesPerSecond);
    /// A world force through the centre of mass: Force acts during the next step, Impulse
    /// changes the velocity now.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    /// AddForce with the force given in the body's own axes.
    void AddRelativeForce(Vec2 force, ForceMode mode = ForceMode::Force);
    /// Force: a torque during the next step; Impulse: an angular impulse now.
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    /// Joins the world: the body is made at the next step, with the colliders below it.
    void OnEnable() override;
    /// Leaves the world; its contacts end now, with end reports; its colliders move to the
    /// next body up, or turn static.
    void OnDisable() override;

private:
    friend class ContactReports;
    friend class PhysicsWorld;

    enum class Limit { Any, AtLeastZero, AboveZero };
    /// What is wrong with a setting, or empty when it fits the limit.
    std::string Problem(const char* field, float value, Limit limit) const;
    /// Throws ContentError when the setting does not fit the limit.
    void Check(const char* field, float value, Limit limit) const;
    /// Replaces settings that Box2D cannot take (authored or kept) with defaults, logging each.
    void RepairSettings();
    void ApplyMass();
    void UpdateFreezeJoint();
    void SaveState();

    RigidbodyType2D m_bodyType = RigidbodyType2D::Dynamic;
    float m_mass = 1.0f;
    float m_gravityScale = 1.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.05f;
    bool m_freezeRotation = false;
    bool m_freezePositionX = false;
    bool m_sleepingAllowed = true;
    bool m_simulated = true;

    // State kept while there is no body (before the first step, or while disabled).
    Vec2 m_velocity;
    float m_angularVelocity = 0.0f; // radians per second
    Vec2 m_pendingForce;
    float m_pendingTorque = 0.0f;
    float m_pendingAngularImpulse = 0.0f;

    PhysicsWorld* m_world = nullptr;
    b2Body* m_body = nullptr;
    b2Joint* m_freezeJoint = nullptr;
    std::vector<Collider2D*> m_colliders;
    unsigned long long m_syncedVersion = 0;
    bool m_pending = false;
    size_t m_listIndex = SIZE_MAX;
    ReportTargets m_reportTargets;
};

/// Body types in content: "dynamic", "kinematic" or "static".
template <> struct FieldCodec<RigidbodyType2D> {
    static std::string Check(const nlohmann::json& v);
    static void Read(const nlohmann::json& v, RigidbodyType2D& out, LoadContext&);
    static nlohmann::json Write(RigidbodyType2D v);
};

} // namespace gp
