/*
 * Keeps one body's settings and motion both while a Box2D body exists and while it does not.
 * Setters store the setting and pass it on to m_body when there is one. Velocities and forces go
 * straight to m_body, or wait in members until a body is built. A change that drops contacts wakes
 * the touching bodies first, then changes the body, then has the world deliver the end reports.
 * Mass reaches Box2D only as densities on the colliders' fixtures, so whatever makes Box2D work
 * out the mass again is followed by ApplyMass.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gp {

namespace {
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

Vec2 ToVec2(b2Vec2 v) {
    return {v.x, v.y};
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Dynamic:
        return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    }
    return b2_dynamicBody;
}

std::string Text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

struct TypeName {
    RigidbodyType2D type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {{RigidbodyType2D::Dynamic, "dynamic"},
                                   {RigidbodyType2D::Kinematic, "kinematic"},
                                   {RigidbodyType2D::Static, "static"}};
} // namespace

GIFTPIN_COMPONENT(Rigidbody2D) {
    Rigidbody2D::Describe(type);
}

void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& type) {
    // The fields bind to the members, not to the setters, so authored values do not pass through
    // Check; RepairSettings catches the ones Box2D cannot take.
    type.Field("bodyType", &Rigidbody2D::m_bodyType)
        .Field("mass", &Rigidbody2D::m_mass)
        .Field("gravityScale", &Rigidbody2D::m_gravityScale)
        .Field("drag", &Rigidbody2D::m_linearDamping)
        .Field("angularDrag", &Rigidbody2D::m_angularDamping)
        .Field("freezeRotation", &Rigidbody2D::m_freezeRotation)
        .Field("freezePositionX", &Rigidbody2D::m_freezePositionX)
        .Field("sleepingAllowed", &Rigidbody2D::m_sleepingAllowed)
        .Field("simulated", &Rigidbody2D::m_simulated);
}

std::string FieldCodec<RigidbodyType2D>::Check(const nlohmann::json& v) {
    // An empty result means the value fits; otherwise the text names what was expected.
    if (v.is_string())
        for (const TypeName& entry : kTypeNames)
            if (v.get<std::string>() == entry.name)
                return "";
    return "\"dynamic\", \"kinematic\" or \"static\"";
}

void FieldCodec<RigidbodyType2D>::Read(const nlohmann::json& v, RigidbodyType2D& out,
                                       LoadContext&) {
    // An unknown name leaves out as it was, and a value that is not a string makes get throw, so
    // Check has to accept the value first.
    for (const TypeName& entry : kTypeNames)
        if (v.get<std::string>() == entry.name)
            out = entry.type;
}

nlohmann::json FieldCodec<RigidbodyType2D>::Write(RigidbodyType2D v) {
    for (const TypeName& entry : kTypeNames)
        if (entry.type == v)
            return entry.name;
    return nullptr;
}

Rigidbody2D::~Rigidbody2D() {
    // A body that was never enabled has no world, and SIZE_MAX marks one that stands in no list;
    // neither has anything to remove. Passing false leaves out the end reports.
    if (m_world && m_listIndex != SIZE_MAX)
        m_world->RemoveBody(*this, false);
}

void Rigidbody2D::OnEnable() {
    m_world = &PhysicsWorld::Of(GetEngine());
    m_world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    m_world->RemoveBody(*this, true);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    m_bodyType = type;
    if (!m_body)
        return;
    // Box2D drops the body's contacts here, outside a step: their ends are reported now.
    PhysicsWorld::WakeTouching(*m_body);
    // The neighbours are found through the contacts that SetType destroys, so waking them has to
    // come before it. SetType also works out the mass from densities alone, which loses m_mass on
    // a dynamic body without area; ApplyMass puts it back.
    m_body->SetType(ToB2(type));
    ApplyMass();
    m_world->DeliverEnds();
}

std::string Rigidbody2D::Problem(const char* field, float value, Limit limit) const {
    // NaN and the infinities fail under every limit, Any included.
    const bool fits = std::isfinite(value) &&
                      (limit == Limit::Any || (limit == Limit::AtLeastZero && value >= 0.0f) ||
                       (limit == Limit::AboveZero && value > 0.0f));
    if (fits)
        return "";
    // Indexed by Limit, so the texts must stay in the order of its enumerators. A mass of 0 gives
    // "Rigidbody2D.mass is 0; expected a number above 0" after the object's path.
    static const char* const expected[] = {"a finite number", "a number of at least 0",
                                           "a number above 0"};
    return Object().Path() + ": Rigidbody2D." + field + " is " + Text(value) + "; expected " +
           expected[static_cast<int>(limit)];
}

// Setters call this before they store anything, so a throw leaves the old setting in force.
void Rigidbody2D::Check(const char* field, float value, Limit limit) const {
    std::string problem = Problem(field, value, limit);
    if (!problem.empty())
        throw ContentError(problem);
}

void Rigidbody2D::RepairSettings() {
    // Box2D aborts on a body made with such values: say what is wrong and use the default.
    const auto repair = [this](const char* field, float& value, Limit limit, float fallback) {
        std::string problem = Problem(field, value, limit);
        if (problem.empty())
            return;
        Log::Error(problem + "; using " + Text(fallback));
        value = fallback;
    };
    repair("mass", m_mass, Limit::AboveZero, 1.0f);
    repair("gravityScale", m_gravityScale, Limit::Any, 1.0f);
    repair("drag", m_linearDamping, Limit::AtLeastZero, 0.0f);
    repair("angularDrag", m_angularDamping, Limit::AtLeastZero, 0.05f);
    // SetVelocity, SetAngularVelocity and impulses given without a body store these unchecked, so
    // they need the same repair as the authored fields.
    repair("velocity.x", m_velocity.x, Limit::Any, 0.0f);
    repair("velocity.y", m_velocity.y, Limit::Any, 0.0f);
    repair("angularVelocity", m_angularVelocity, Limit::Any, 0.0f);
}

void Rigidbody2D::SetMass(float mass) {
    Check("mass", mass, Limit::AboveZero);
    m_mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    Check("gravityScale", scale, Limit::Any);
    m_gravityScale = scale;
    if (m_body)
        m_body->SetGravityScale(scale);
}

void Rigidbody2D::SetLinearDamping(float damping) {
    Check("drag", damping, Limit::AtLeastZero);
    m_linearDamping = damping;
    if (m_body)
        m_body->SetLinearDamping(damping);
}

void Rigidbody2D::SetAngularDamping(float damping) {
    Check("angularDrag", damping, Limit::AtLeastZero);
    m_angularDamping = damping;
    if (m_body)
        m_body->SetAngularDamping(damping);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (!m_body)
        return;
    // SetFixedRotation clears the spin and recomputes the mass from the densities, so ApplyMass
    // must follow it.
    m_body->SetFixedRotation(freeze);
    ApplyMass();
}

void Rigidbody2D::SetFreezePositionX(bool freeze) {
    m_freezePositionX = freeze;
    UpdateFreezeJoint();
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    m_sleepingAllowed = allowed;
    if (m_body)
        m_body->SetSleepingAllowed(allowed);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    m_simulated = simulated;
    if (!m_body)
        return;
    // Only switching off takes support away from others, and they can be found only while the
    // contacts still exist.
    if (!simulated)
        PhysicsWorld::WakeTouching(*m_body);
    m_body->SetEnabled(simulated);
    m_world->DeliverEnds();
}

bool Rigidbody2D::IsAwake() const {
    return !m_body || m_body->IsAwake();
}

Vec2 Rigidbody2D::Velocity() const {
    return m_body ? ToVec2(m_body->GetLinearVelocity()) : m_velocity;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    // While a body exists m_velocity is not updated and must not be read; SaveState brings it up
    // to date.
    if (m_body)
        m_body->SetLinearVelocity(ToB2(velocity));
    else
        m_velocity = velocity;
}

float Rigidbody2D::AngularVelocity() const {
    return (m_body ? m_body->GetAngularVelocity() : m_angularVelocity) * kDegreesPerRadian;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // Both stores hold radians: 180 degrees per second is kept as about 3.14.
    const float radians = degreesPerSecond / kDegreesPerRadian;
    if (m_body)
        m_body->SetAngularVelocity(radians);
    else
        m_angularVelocity = radians;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (m_body) {
        if (mode == ForceMode::Force)
            m_body->ApplyForceToCenter(ToB2(force), true);
        else
            m_body->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else if (mode == ForceMode::Force) {
        m_pendingForce += force;
    } else if (m_bodyType == RigidbodyType2D::Dynamic) {
        // Without a body an impulse becomes velocity at once: an impulse of 6 on a mass of 2 adds
        // 3. Bodies of other types drop it, as Box2D ignores impulses on them too.
        m_velocity += force / m_mass;
    }
}

void Rigidbody2D::AddRelativeForce(Vec2 force, ForceMode mode) {
    AddForce(m_body ? ToVec2(m_body->GetWorldVector(ToB2(force)))
                    : force.Rotated(Object().Rotation()),
             mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (m_body) {
        if (mode == ForceMode::Force)
            m_body->ApplyTorque(torque, true);
        else
            m_body->ApplyAngularImpulse(torque, true);
    } else if (mode == ForceMode::Force) {
        m_pendingTorque += torque;
    } else {
        // The spin an impulse gives depends on the moment of inertia, which comes from the
        // collider shapes, so the impulse itself is kept rather than a speed.
        m_pendingAngularImpulse += torque;
    }
}

// Spreads m_mass by area. With mass 6 and solids of area 1 and 2 the density is 2, so they weigh 2
// and 4, and a trigger beside them gets 0. Each collider in m_colliders must already have its
// fixture.
void Rigidbody2D::ApplyMass() {
    if (!m_body)
        return;
    // Solid colliders carry the mass; a body of triggers alone spreads it over them.
    float solidArea = 0.0f;
    float triggerArea = 0.0f;
    for (const Collider2D* c : m_colliders)
        (c->m_builtTrigger ? triggerArea : solidArea) += c->m_builtShape.Area();
    const bool bySolids = solidArea > 0.0f;
    const float area = bySolids ? solidArea : triggerArea;
    // A huge mass on a tiny shape must not overflow: Box2D aborts on a density that is not finite.
    const float density = area > 0.0f ? std::min(m_mass / area, FLT_MAX) : 0.0f;
    for (Collider2D* c : m_colliders)
        c->m_fixture->SetDensity(!bySolids || !c->m_builtTrigger ? density : 0.0f);
    // SetDensity alone does not change the body's mass; this call sums the fixtures again.
    m_body->ResetMassData();
    // Without any area the densities add up to nothing, so the mass is set directly. Forces then
    // still move the body by m_mass, while the zero inertia keeps torques from turning it.
    if (area <= 0.0f && m_body->GetType() == b2_dynamicBody) {
        const b2MassData mass{m_mass, b2Vec2(0.0f, 0.0f), 0.0f};
        m_body->SetMassData(&mass);
    }
}

// Rebuilds the joint instead of keeping it, so calling this again holds the body at its present x.
// Box2D allows no joint to be made or destroyed during a step, so it must run outside one.
void Rigidbody2D::UpdateFreezeJoint() {
    if (!m_body)
        return;
    b2World& world = *m_body->GetWorld();
    if (m_freezeJoint) {
        world.DestroyJoint(m_freezeJoint);
        m_freezeJoint = nullptr;
    }
    if (!m_freezePositionX)
        return;
    // A wheel joint without a spring keeps the body on a vertical line and lets it turn.
    b2WheelJointDef def;
    def.Initialize(m_world->Anchor(), m_body, m_body->GetPosition(), b2Vec2(0.0f, 1.0f));
    m_freezeJoint = world.CreateJoint(&def);
}

// Needs m_body, so it must run before the body is destroyed. Clearing the pending values lets a
// body built later start from the saved velocities without forces kept from earlier.
void Rigidbody2D::SaveState() {
    m_velocity = ToVec2(m_body->GetLinearVelocity());
    m_angularVelocity = m_body->GetAngularVelocity();
    m_pendingForce = {};
    m_pendingTorque = 0.0f;
    m_pendingAngularImpulse = 0.0f;
}

} // namespace gp
