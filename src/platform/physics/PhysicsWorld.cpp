#include "platform/physics/PhysicsWorld.h"

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactReports.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace gp {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;
// An object read back after the body moved it differs from the body only by rounding.
constexpr float kPoseTolerance = 1e-5f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void CheckLayer(int layer) {
    if (layer < 0 || layer >= PhysicsWorld::kLayerCount)
        throw std::out_of_range("physics layer " + std::to_string(layer) + " is not in 0..31");
}

void MakeShape(const ColliderShape& shape, b2PolygonShape& box, b2CircleShape& circle) {
    if (shape.kind == ColliderShape::Kind::Box) {
        box.SetAsBox(shape.halfSize.x, shape.halfSize.y, ToB2(shape.centre), shape.angle);
    } else {
        circle.m_p = ToB2(shape.centre);
        circle.m_radius = shape.radius;
    }
}
} // namespace

template <class Entry, class T> void PhysicsWorld::AddToList(std::vector<Entry>& list, T& item) {
    item.m_listIndex = list.size();
    list.push_back(Entry{&item});
}

template <class Entry, class T>
void PhysicsWorld::RemoveFromList(std::vector<Entry>& list, T& item) {
    list[item.m_listIndex] = list.back();
    ItemOf(list[item.m_listIndex]).m_listIndex = item.m_listIndex;
    list.pop_back();
    item.m_listIndex = SIZE_MAX;
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.FindSystem<PhysicsWorld>())
        return *world;
    return static_cast<PhysicsWorld&>(engine.AdoptSystem(std::make_unique<PhysicsWorld>(engine)));
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : m_engine(engine), m_world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      m_reports(std::make_unique<ContactReports>(*this)) {
    m_layerMasks.fill(~0u);
    m_world->SetContactListener(m_reports.get());
    m_world->SetContactFilter(m_reports.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered forget the world instead of reaching into it later.
    for (ColliderSlot& slot : m_colliderSlots) {
        if (Collider2D* c = slot.collider) {
            c->m_world = nullptr;
            c->m_fixture = nullptr;
            c->m_ownBody = nullptr;
            c->m_host = nullptr;
            c->m_id = 0;
            c->m_dirty = 0;
            c->m_listIndex = SIZE_MAX;
        }
    }
    for (const BodyEntry& entry : m_bodies) {
        Rigidbody2D* body = entry.rb;
        body->m_world = nullptr;
        body->m_body = nullptr;
        body->m_freezeJoint = nullptr;
        body->m_colliders.clear();
        body->m_listIndex = SIZE_MAX;
    }
    m_world->SetContactListener(nullptr);
    m_world->SetContactFilter(nullptr);
}

Vec2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = m_world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    m_world->SetGravity(ToB2(gravity));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    m_layerMasks[a] = collide ? m_layerMasks[a] | bitB : m_layerMasks[a] & ~bitB;
    m_layerMasks[b] = collide ? m_layerMasks[b] | bitA : m_layerMasks[b] & ~bitA;
    // Pairs already made are checked again at the next step; new ones are found then too.
    for (Collider2D* c : m_colliders) {
        if (c->m_fixture && (c->m_layer == a || c->m_layer == b)) {
            c->m_fixture->Refilter();
            c->m_fixture->GetBody()->SetAwake(true);
        }
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (m_layerMasks[a] >> b) & 1u;
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    EnsureColliderId(a);
    EnsureColliderId(b);
    const auto mark = [ignore](Collider2D& self, uint64_t other) {
        auto& list = self.m_ignored;
        const auto at = std::lower_bound(list.begin(), list.end(), other);
        const bool present = at != list.end() && *at == other;
        if (ignore && !present)
            list.insert(at, other);
        else if (!ignore && present)
            list.erase(at);
    };
    mark(a, b.m_id);
    mark(b, a.m_id);
    // Box2D asks the filter again at the next step: a touching pair then ends, or a pair that
    // was kept apart is found.
    if (a.m_fixture)
        a.m_fixture->Refilter();
    for (const Collider2D* c : {&a, &b})
        if (c->m_fixture)
            c->m_fixture->GetBody()->SetAwake(true);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider2D& a, const Collider2D& b) const {
    return a.m_id && b.m_id && a.Ignores(b);
}

void PhysicsWorld::FixedStep(float seconds) {
    PrepareStep();
    m_reports->BeginStep();
    m_world->Step(seconds, kVelocityIterations, kPositionIterations);
    m_reports->EndStep();
    const bool anyAwake = SyncBodiesToObjects();
    m_movedByStep = SceneObject::WatchedTransformVersion();
    m_reports->DispatchStep(anyAwake);
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody2D& body) {
    body.Object().WatchTransform();
    AddToList(m_bodies, body);
    body.m_pending = true;
    m_pendingBodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body, bool report) {
    if (body.m_pending) {
        std::erase(m_pendingBodies, &body);
        body.m_pending = false;
    }
    RemoveFromList(m_bodies, body);
    if (!body.m_body)
        return;
    body.SaveState();
    if (body.m_freezeJoint) {
        m_world->DestroyJoint(body.m_freezeJoint);
        body.m_freezeJoint = nullptr;
    }
    // The fixtures go with the body; the colliders keep naming it until their ends are out.
    for (Collider2D* c : body.m_colliders) {
        if (c->m_fixture)
            m_reports->ForgetRevived(*c->m_fixture);
        c->m_fixture = nullptr;
    }
    b2Body* gone = body.m_body;
    body.m_body = nullptr;
    WakeTouching(*gone);
    if (!report)
        m_reports->Silence(true);
    m_world->DestroyBody(gone);
    if (!report)
        m_reports->Silence(false);
    DeliverEnds();
    std::vector<Collider2D*> colliders = std::move(body.m_colliders);
    body.m_colliders.clear();
    for (Collider2D* c : colliders) {
        c->m_host = nullptr;
        c->MarkDirty(Collider2D::kAttach);
    }
}

void PhysicsWorld::EnsureColliderId(Collider2D& collider) {
    if (collider.m_id)
        return;
    uint32_t index;
    if (m_freeColliderSlots.empty()) {
        index = static_cast<uint32_t>(m_colliderSlots.size());
        m_colliderSlots.emplace_back();
    } else {
        index = m_freeColliderSlots.back();
        m_freeColliderSlots.pop_back();
    }
    ColliderSlot& slot = m_colliderSlots[index];
    ++slot.generation;
    slot.collider = &collider;
    collider.m_world = this;
    collider.m_id = (static_cast<uint64_t>(slot.generation) << 32) | index;
}

void PhysicsWorld::ReleaseColliderId(Collider2D& collider) {
    const auto index = static_cast<uint32_t>(collider.m_id);
    ColliderSlot& slot = m_colliderSlots[index];
    slot.collider = nullptr;
    ++slot.generation;
    m_freeColliderSlots.push_back(index);
    collider.m_id = 0;
}

Collider2D* PhysicsWorld::ColliderOf(uint64_t id) const {
    const auto index = static_cast<uint32_t>(id);
    if (index >= m_colliderSlots.size())
        return nullptr;
    const ColliderSlot& slot = m_colliderSlots[index];
    return slot.generation == static_cast<uint32_t>(id >> 32) ? slot.collider : nullptr;
}

// A fixture carries only its collider's slot: Box2D's user data is as wide as a pointer, 32 bits
// in the browser build, too narrow for the generation as well. A collider's fixture is destroyed
// before its slot is released, so the slot's generation is always the fixture's own.
uint64_t PhysicsWorld::ColliderIdOf(const b2Fixture& fixture) const {
    // Box2D 2.4 offers user data only on a mutable fixture; it is only read here.
    const auto index = static_cast<uint32_t>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
    if (index >= m_colliderSlots.size() || !m_colliderSlots[index].collider)
        return 0;
    return (static_cast<uint64_t>(m_colliderSlots[index].generation) << 32) | index;
}

Collider2D* PhysicsWorld::ColliderOf(b2Fixture* fixture) const {
    return ColliderOf(ColliderIdOf(*fixture));
}

const Collider2D* PhysicsWorld::ColliderOf(const b2Fixture& fixture) const {
    return ColliderOf(ColliderIdOf(fixture));
}

bool PhysicsWorld::TriggerTaken(const b2Fixture& a, const b2Fixture& b) const {
    Collider2D* ca = ColliderOf(ColliderIdOf(a));
    Collider2D* cb = ColliderOf(ColliderIdOf(b));
    return ca && cb && ContactReports::TriggerTaken(*ca, *cb);
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
    collider.Object().WatchTransform();
    EnsureColliderId(collider);
    AddToList(m_colliders, collider);
    collider.MarkDirty(Collider2D::kAttach);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider, bool report) {
    if (collider.m_dirty) {
        std::erase(m_dirtyColliders, &collider);
        collider.m_dirty = 0;
    }
    RemoveFromList(m_colliders, collider);
    DetachCollider(collider, report);
}

void PhysicsWorld::QueueDirty(Collider2D& collider) {
    m_dirtyColliders.push_back(&collider);
}

void PhysicsWorld::DeliverEnds() {
    m_reports->DeliverImmediateEnds();
}

// ---- Before a step ---------------------------------------------------------------------------

void PhysicsWorld::PrepareStep() {
    // Bodies first, so that colliders find the body they belong to.
    m_newBodies.swap(m_pendingBodies);
    for (Rigidbody2D* body : m_newBodies)
        BuildBody(*body);
    // What the game moved since the last step follows it; when it moved none of their
    // objects, the bodies and colliders are where the last step left them.
    if (SceneObject::WatchedTransformVersion() != m_movedByStep) {
        for (const BodyEntry& entry : m_bodies)
            SyncBodyFromObject(*entry.rb);
        for (size_t i = 0; i < m_colliders.size(); ++i) {
            Collider2D& c = *m_colliders[i];
            if (c.Object().TransformVersion() != c.m_seenVersion)
                RefreshCollider(c);
        }
    }
    RefilterChangedTakers();
    // Attaching can end contacts and so run reports, which may queue more: those wait a step.
    m_attaching.swap(m_dirtyColliders);
    for (Collider2D* c : m_attaching) {
        const uint8_t dirty = c->m_dirty;
        if (!dirty)
            continue;
        c->m_dirty = 0;
        if ((dirty & Collider2D::kAttach) || !c->m_fixture) {
            AttachCollider(*c);
            continue;
        }
        if (dirty & Collider2D::kShape)
            UpdateShape(*c);
        if (dirty & Collider2D::kMaterial)
            ApplyMaterial(*c);
    }
    m_attaching.clear();
    // An angular impulse given before the body existed needs the inertia of its colliders.
    for (Rigidbody2D* body : m_newBodies) {
        if (body->m_body && body->m_pendingAngularImpulse != 0.0f)
            body->m_body->ApplyAngularImpulse(body->m_pendingAngularImpulse, true);
        body->m_pendingAngularImpulse = 0.0f;
    }
    m_newBodies.clear();
}

void PhysicsWorld::RefilterChangedTakers() {
    const unsigned long long version = SceneObject::ReportsVersion();
    if (version == m_reportsSeen)
        return;
    const auto changed = [this](const SceneObject& object) {
        return object.ReportsStamp() > m_reportsSeen;
    };
    // Before new colliders attach: their pairs are found as any new fixture's are.
    for (Collider2D* c : m_colliders) {
        if (!c->m_fixture || !(changed(c->Object()) || (c->m_host && changed(c->m_host->Object()))))
            continue;
        c->m_fixture->Refilter();
        m_reports->Revive(*c->m_fixture);
    }
    m_reportsSeen = version;
}

void PhysicsWorld::BuildBody(Rigidbody2D& rb) {
    rb.m_pending = false;
    SceneObject& object = rb.Object();
    rb.m_syncedVersion = object.TransformVersion();
    const Vec2 position = object.Position();
    const float degrees = object.Rotation();
    if (!Finite(position) || !std::isfinite(degrees)) {
        Log::Error(object.Path() +
                   ": Rigidbody2D cannot be simulated: its object's position or rotation is not "
                   "finite");
        return;
    }
    rb.RepairSettings();
    b2BodyDef def;
    switch (rb.m_bodyType) {
    case RigidbodyType2D::Dynamic:
        def.type = b2_dynamicBody;
        break;
    case RigidbodyType2D::Kinematic:
        def.type = b2_kinematicBody;
        break;
    case RigidbodyType2D::Static:
        def.type = b2_staticBody;
        break;
    }
    def.position = ToB2(position);
    def.angle = degrees * kRadiansPerDegree;
    def.linearVelocity = ToB2(rb.m_velocity);
    def.angularVelocity = rb.m_angularVelocity;
    def.linearDamping = rb.m_linearDamping;
    def.angularDamping = rb.m_angularDamping;
    def.allowSleep = rb.m_sleepingAllowed;
    def.fixedRotation = rb.m_freezeRotation;
    def.enabled = rb.m_simulated;
    def.gravityScale = rb.m_gravityScale;
    rb.m_body = m_world->CreateBody(&def);
    m_bodies[rb.m_listIndex].body = rb.m_body;
    m_bodies[rb.m_listIndex].wasAwake = true;
    if (rb.m_pendingForce != Vec2{})
        rb.m_body->ApplyForceToCenter(ToB2(rb.m_pendingForce), true);
    if (rb.m_pendingTorque != 0.0f)
        rb.m_body->ApplyTorque(rb.m_pendingTorque, true);
    rb.m_pendingForce = {};
    rb.m_pendingTorque = 0.0f;
    rb.UpdateFreezeJoint();
    rb.ApplyMass();
    MarkCollidersBelow(object);
}

void PhysicsWorld::MarkCollidersBelow(SceneObject& object) {
    for (const auto& component : object.Components())
        if (auto* c = dynamic_cast<Collider2D*>(component.get()))
            c->MarkDirty(Collider2D::kAttach);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        MarkCollidersBelow(object.Child(i));
}

Rigidbody2D* PhysicsWorld::FindHost(const Collider2D& collider) const {
    for (const SceneObject* o = &collider.Object(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* body = dynamic_cast<Rigidbody2D*>(component.get()))
                if (body->m_listIndex != SIZE_MAX)
                    return body;
    return nullptr;
}

void PhysicsWorld::AttachCollider(Collider2D& c) {
    Rigidbody2D* host = FindHost(c);
    if (c.m_fixture && host == c.m_host && c.m_builtTrigger == c.m_isTrigger) {
        UpdateShape(c);
        ApplyMaterial(c);
        return;
    }
    DetachCollider(c, true);
    // The ends just reported may have switched this collider or its body off.
    host = FindHost(c);
    if (c.m_listIndex == SIZE_MAX || (host && !host->m_body))
        return;
    if (!ShapeIsBuildable(c))
        return;
    SceneObject& object = c.Object();
    const ColliderShape shape = c.ShapeIn(host ? &host->Object() : &object);
    b2Body* body = host ? host->m_body : nullptr;
    if (!body) {
        b2BodyDef def;
        def.position = ToB2(object.Position());
        def.angle = object.Rotation() * kRadiansPerDegree;
        body = c.m_ownBody = m_world->CreateBody(&def);
    }
    b2PolygonShape box;
    b2CircleShape circle;
    MakeShape(shape, box, circle);
    b2FixtureDef def;
    def.shape = shape.kind == ColliderShape::Kind::Box ? static_cast<b2Shape*>(&box) : &circle;
    def.friction = c.m_friction;
    def.restitution = c.m_bounciness;
    def.isSensor = c.m_isTrigger;
    def.density = 0.0f;
    def.userData.pointer = static_cast<uint32_t>(c.m_id); // the slot (ColliderIdOf)
    c.m_layer = object.Layer();
    c.m_fixture = body->CreateFixture(&def);
    c.m_builtShape = shape;
    c.m_builtTrigger = c.m_isTrigger;
    c.m_seenVersion = object.TransformVersion();
    c.m_host = host;
    if (host) {
        host->m_colliders.push_back(&c);
        host->ApplyMass();
    }
}

void PhysicsWorld::DetachCollider(Collider2D& c, bool report) {
    b2Fixture* fixture = c.m_fixture;
    if (!fixture) {
        c.m_host = nullptr;
        return;
    }
    c.m_fixture = nullptr;
    m_reports->ForgetRevived(*fixture);
    WakeTouching(*fixture->GetBody(), fixture);
    if (!report)
        m_reports->Silence(true);
    if (c.m_ownBody) {
        b2Body* own = c.m_ownBody;
        c.m_ownBody = nullptr;
        m_world->DestroyBody(own);
    } else {
        fixture->GetBody()->DestroyFixture(fixture);
        std::erase(c.m_host->m_colliders, &c);
        c.m_host->ApplyMass();
    }
    if (!report)
        m_reports->Silence(false);
    DeliverEnds();
    c.m_host = nullptr;
}

void PhysicsWorld::RefreshCollider(Collider2D& c) {
    SceneObject& object = c.Object();
    c.m_seenVersion = object.TransformVersion();
    if (!c.m_fixture || FindHost(c) != c.m_host) {
        c.MarkDirty(Collider2D::kAttach);
        return;
    }
    if (object.Layer() != c.m_layer) {
        c.m_layer = object.Layer();
        c.m_fixture->Refilter();
        c.m_fixture->GetBody()->SetAwake(true);
        WakeTouching(*c.m_fixture->GetBody(), c.m_fixture);
    }
    if (c.m_ownBody) {
        const Vec2 position = object.Position();
        const float radians = object.Rotation() * kRadiansPerDegree;
        const b2Vec2 now = c.m_ownBody->GetPosition();
        if (Finite(position) && std::isfinite(radians) &&
            (std::fabs(position.x - now.x) > kPoseTolerance ||
             std::fabs(position.y - now.y) > kPoseTolerance ||
             std::fabs(radians - c.m_ownBody->GetAngle()) > kPoseTolerance))
            Teleport(*c.m_ownBody, position, radians);
    }
    UpdateShape(c);
}

bool PhysicsWorld::ShapeIsBuildable(Collider2D& c) {
    // A bad shape is logged once, not every step it stays bad, and left out of the world.
    try {
        c.Validate();
    } catch (const ContentError& error) {
        if (!c.m_shapeErrorLogged)
            Log::Error(error.what());
        c.m_shapeErrorLogged = true;
        return false;
    }
    c.m_shapeErrorLogged = false;
    return true;
}

void PhysicsWorld::UpdateShape(Collider2D& c) {
    const ColliderShape shape = c.ShapeIn(c.m_host ? &c.m_host->Object() : &c.Object());
    if (!shape.Differs(c.m_builtShape))
        return;
    if (!ShapeIsBuildable(c))
        return;
    // Reshaping in place keeps the fixture, so its contacts go on without an end and a begin.
    b2PolygonShape box;
    b2CircleShape circle;
    MakeShape(shape, box, circle);
    b2Shape* target = c.m_fixture->GetShape();
    if (shape.kind == ColliderShape::Kind::Box)
        *static_cast<b2PolygonShape*>(target) = box;
    else
        *static_cast<b2CircleShape*>(target) = circle;
    c.m_builtShape = shape;
    b2Body* body = c.m_fixture->GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle()); // re-fits the broad-phase boxes
    if (c.m_host)
        c.m_host->ApplyMass();
}

void PhysicsWorld::ApplyMaterial(Collider2D& c) {
    b2Fixture* fixture = c.m_fixture;
    fixture->SetFriction(c.m_friction);
    fixture->SetRestitution(c.m_bounciness);
    // Contacts mix the two fixtures' values when they are made; mix them again.
    for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

void PhysicsWorld::SyncBodyFromObject(Rigidbody2D& rb) {
    SceneObject& object = rb.Object();
    const unsigned long long version = object.TransformVersion();
    if (version == rb.m_syncedVersion)
        return;
    if (!rb.m_body) {
        if (!rb.m_pending)
            BuildBody(rb);
        return;
    }
    rb.m_syncedVersion = version;
    const Vec2 position = object.Position();
    const float radians = object.Rotation() * kRadiansPerDegree;
    if (!Finite(position) || !std::isfinite(radians)) {
        Log::Error(object.Path() + ": Rigidbody2D: the object was moved to a position or "
                                   "rotation that is not finite; the body stays where it was");
        return;
    }
    const b2Vec2 now = rb.m_body->GetPosition();
    if (std::fabs(position.x - now.x) <= kPoseTolerance &&
        std::fabs(position.y - now.y) <= kPoseTolerance &&
        std::fabs(radians - rb.m_body->GetAngle()) <= kPoseTolerance)
        return;
    Teleport(*rb.m_body, position, radians);
    if (rb.m_freezePositionX)
        rb.UpdateFreezeJoint();
}

b2Body* PhysicsWorld::Anchor() {
    if (!m_anchor) {
        b2BodyDef def;
        m_anchor = m_world->CreateBody(&def);
    }
    return m_anchor;
}

void PhysicsWorld::Teleport(b2Body& body, Vec2 position, float radians) {
    body.SetTransform(ToB2(position), radians);
    body.SetAwake(true);
    WakeTouching(body);
}

void PhysicsWorld::WakeTouching(b2Body& body, const b2Fixture* fixture) {
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next)
        if (!fixture || edge->contact->GetFixtureA() == fixture ||
            edge->contact->GetFixtureB() == fixture)
            edge->other->SetAwake(true);
}

// ---- After a step ----------------------------------------------------------------------------

bool PhysicsWorld::SyncBodiesToObjects() {
    bool anyAwake = false;
    for (BodyEntry& entry : m_bodies) {
        b2Body* body = entry.body;
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled())
            continue;
        const bool awake = body->IsAwake();
        anyAwake |= awake;
        if (!awake && !entry.wasAwake)
            continue;
        entry.wasAwake = awake;
        Rigidbody2D* rb = entry.rb;
        SceneObject& object = rb->Object();
        const b2Vec2 position = body->GetPosition();
        object.SetPose({position.x, position.y}, body->GetAngle() * kDegreesPerRadian);
        rb->m_syncedVersion = object.TransformVersion();
        for (Collider2D* c : rb->m_colliders)
            c->m_seenVersion = c->Object().TransformVersion();
    }
    return anyAwake;
}

} // namespace gp
