/*
 * Builds and maintains a second Box2D world that tracks the one inside a PhysicsWorld. The
 * constructor copies the bodies, joints and ignored pairs that exist by then; after that, Sync
 * walks the source world, matches bodies and joints by address, and remakes or drops what no
 * longer fits. An index in each copied fixture's user data leads to its entry in m_records, which
 * the contact filter reads to decide whether two fixtures may touch. Step does no syncing of its
 * own, so Sync has to run first whenever the source has changed, or the records may point at
 * fixtures that are gone.
 */
#include "Box2DMirror.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <stdexcept>

namespace gp::bench {

namespace {

// Compares bit for bit in effect, with no tolerance, since a copied shape holds the very same
// floats. The exception can only be reached when both types and radii agree.
bool SameShape(const b2Shape& a, const b2Shape& b) {
    if (a.GetType() != b.GetType() || a.m_radius != b.m_radius)
        return false;
    if (a.GetType() == b2Shape::e_circle)
        return static_cast<const b2CircleShape&>(a).m_p == static_cast<const b2CircleShape&>(b).m_p;
    if (a.GetType() != b2Shape::e_polygon)
        throw std::logic_error("the bridge makes only circles and polygons");
    const auto& pa = static_cast<const b2PolygonShape&>(a);
    const auto& pb = static_cast<const b2PolygonShape&>(b);
    if (pa.m_count != pb.m_count)
        return false;
    // Vertices are compared in order: the same outline starting at another corner counts as
    // different, which only costs another copy.
    for (int i = 0; i < pa.m_count; ++i)
        if (!(pa.m_vertices[i] == pb.m_vertices[i]))
            return false;
    return true;
}

// Assigning through b2Shape would slice, so both sides are cast to the concrete type first. The
// casts are unchecked: the target must already be the same kind of shape as the source.
void CopyShape(const b2Shape& from, b2Shape& to) {
    if (from.GetType() == b2Shape::e_circle)
        static_cast<b2CircleShape&>(to) = static_cast<const b2CircleShape&>(from);
    else
        static_cast<b2PolygonShape&>(to) = static_cast<const b2PolygonShape&>(from);
}

bool SameMass(const b2MassData& a, const b2MassData& b) {
    return a.mass == b.mass && a.I == b.I && a.center == b.center;
}

// Box2D 2.4 offers these only on mutable objects; the source world is only read.
uintptr_t UserData(const b2Fixture& fixture) {
    // The same field means two things: in the source world it is the collider's id, in the copy it
    // is an index into m_records.
    return const_cast<b2Fixture&>(fixture).GetUserData().pointer;
}

const b2Body* BodyA(const b2Joint& joint) {
    return const_cast<b2Joint&>(joint).GetBodyA();
}

const b2Body* BodyB(const b2Joint& joint) {
    return const_cast<b2Joint&>(joint).GetBodyB();
}

} // namespace

/// The filter a plain game needs for the same rules: a matrix of 32 layers and a set of pairs
/// that pass through each other.
class Box2DMirror::Filter final : public b2ContactFilter {
public:
    // The mirror is still under construction here, so only the reference is kept and nothing is
    // read through it yet.
    explicit Filter(const Box2DMirror& mirror) : m_mirror(mirror) {}
    // Overriding this replaces Box2D's own test of category and mask bits, which is why CopyBody
    // sets no filter data on the fixtures.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return m_mirror.Collide(*a, *b); }

private:
    const Box2DMirror& m_mirror;
};

/// As little as a game must listen to: it counts begins and ends.
class Box2DMirror::Listener final : public b2ContactListener {
public:
    long long events = 0;
    void BeginContact(b2Contact*) override { ++events; }
    void EndContact(b2Contact*) override { ++events; }
};

// Members are initialised in the order the header declares them: m_source must stay ahead of
// m_world, which takes its gravity from it.
Box2DMirror::Box2DMirror(const PhysicsWorld& bridge)
    : m_bridge(bridge), m_source(bridge.Box2DWorld()), m_world(m_source.GetGravity()),
      m_filter(std::make_unique<Filter>(*this)), m_listener(std::make_unique<Listener>()),
      m_layerMasks(PhysicsWorld::kLayerCount, 0) {
    // Box2D keeps plain pointers to both and owns neither; the unique_ptrs keep them alive.
    m_world.SetContactFilter(m_filter.get());
    m_world.SetContactListener(m_listener.get());
    // Fills the masks, which start at zero. The world has no bodies yet, so there is nothing to
    // refilter.
    SyncLayers();
    // Box2D lists bodies newest first: copying them oldest first keeps the copy's list order.
    std::vector<const b2Body*> bodies;
    for (const b2Body* body = m_source.GetBodyList(); body; body = body->GetNext())
        bodies.push_back(body);
    // A source list of C, B, A is created as A, B, C, and Box2D puts each new body at the front,
    // giving C, B, A again.
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        CopyBody(**it);
    // Joints come after the bodies because SyncJoints looks up both ends in m_bodies and throws if
    // one is absent.
    SyncJoints();
    // Every pair the game told to pass through each other so far.
    std::vector<std::pair<const Collider2D*, uint64_t>> colliders;
    for (const FixtureRecord& record : m_records)
        if (record.source)
            if (const Collider2D* collider = m_bridge.ColliderOf(*record.source))
                colliders.emplace_back(collider, record.collider);
    // Checks each pair once, so 4 colliders cost 6 questions. This full search runs only here;
    // later syncs ask only about pairs that have a contact in the copy.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j)
            if (m_bridge.IsIgnoringCollision(*colliders[i].first, *colliders[j].first))
                m_ignored.insert(Key(colliders[i].second, colliders[j].second));
}

// The listener and filter are declared after m_world and so are destroyed before it; detaching
// them keeps the world from holding dangling pointers.
Box2DMirror::~Box2DMirror() {
    m_world.SetContactListener(nullptr);
    m_world.SetContactFilter(nullptr);
}

// Puts the smaller id first so that a pair has one key whichever way round it comes: (7, 3) and
// (3, 7) both give {3, 7}.
std::pair<uint64_t, uint64_t> Box2DMirror::Key(uint64_t a, uint64_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Takes a fixture of the source world only; for one of the copy's it would return a record index.
uint64_t Box2DMirror::ColliderId(const b2Fixture& source) const {
    return static_cast<uint64_t>(UserData(source));
}

// A fixture without a collider counts as layer 0.
int Box2DMirror::LayerOf(const b2Fixture& source) const {
    const Collider2D* collider = m_bridge.ColliderOf(source);
    return collider ? collider->Object().Layer() : 0;
}

// Takes fixtures of the copy. Layer masks hold one bit per layer: a mask of 5 for a's layer lets
// it meet layers 0 and 2. The cheap bit test comes first, then the set lookup, and the bridge is
// asked only if a sensor is involved. It is asked about the source fixtures, so these must still
// be alive.
bool Box2DMirror::Collide(const b2Fixture& a, const b2Fixture& b) const {
    const FixtureRecord& ra = m_records[UserData(a)];
    const FixtureRecord& rb = m_records[UserData(b)];
    return (m_layerMasks[static_cast<size_t>(ra.layer)] >> rb.layer & 1u) &&
           !m_ignored.count(Key(ra.collider, rb.collider)) &&
           (!(a.IsSensor() || b.IsSensor()) || m_bridge.TriggerTaken(*ra.source, *rb.source));
}

// Walks both lists side by side, which works because CopyBody keeps their order. Address and
// collider id must both match: a new fixture may sit where a freed one was, and then the id tells
// them apart. Shapes and materials are not compared, as SyncFixture updates those in place.
bool Box2DMirror::SameFixtures(const b2Body& source, const b2Body& copy) const {
    const b2Fixture* to = copy.GetFixtureList();
    for (const b2Fixture* from = source.GetFixtureList(); from; from = from->GetNext()) {
        if (!to)
            return false;
        const FixtureRecord& record = m_records[UserData(*to)];
        if (record.source != from || record.collider != ColliderId(*from))
            return false;
        to = to->GetNext();
    }
    // Anything left in the copy's list stands for a fixture the source no longer has.
    return !to;
}

// The source must have no entry in m_bodies: an existing one would be overwritten and its copy
// left behind in m_world. Sync erases the old entry before calling this.
void Box2DMirror::CopyBody(const b2Body& source) {
    b2BodyDef def;
    def.type = source.GetType();
    def.position = source.GetPosition();
    def.angle = source.GetAngle();
    def.linearVelocity = source.GetLinearVelocity();
    def.angularVelocity = source.GetAngularVelocity();
    def.linearDamping = source.GetLinearDamping();
    def.angularDamping = source.GetAngularDamping();
    def.allowSleep = source.IsSleepingAllowed();
    def.awake = source.IsAwake();
    def.fixedRotation = source.IsFixedRotation();
    def.bullet = source.IsBullet();
    def.enabled = source.IsEnabled();
    def.gravityScale = source.GetGravityScale();
    BodyCopy& body = m_bodies[&source];
    body.copy = m_world.CreateBody(&def);
    body.seen = m_sync;
    // Box2D lists fixtures newest first too.
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = source.GetFixtureList(); f; f = f->GetNext())
        fixtures.push_back(f);
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
        const b2Fixture& from = **it;
        uint32_t index;
        // Indices given back by DropBody are used first, so the table grows only when none is
        // free. Other records never move, since their indices are stored in live fixtures.
        if (m_freeRecords.empty()) {
            index = static_cast<uint32_t>(m_records.size());
            m_records.emplace_back();
        } else {
            index = m_freeRecords.back();
            m_freeRecords.pop_back();
        }
        m_records[index] = {&from, ColliderId(from), LayerOf(from)};
        b2FixtureDef fixture;
        // CreateFixture clones the shape, so the source's own can be passed without sharing it.
        fixture.shape = from.GetShape();
        fixture.density = from.GetDensity();
        fixture.friction = from.GetFriction();
        fixture.restitution = from.GetRestitution();
        fixture.restitutionThreshold = from.GetRestitutionThreshold();
        fixture.isSensor = from.IsSensor();
        fixture.userData.pointer = index;
        body.copy->CreateFixture(&fixture);
    }
    // Has to follow the fixtures, because CreateFixture recomputes the mass from densities and
    // would undo it. Box2D ignores SetMassData on bodies that are not dynamic.
    if (source.GetType() == b2_dynamicBody) {
        b2MassData mass;
        source.GetMassData(&mass);
        body.copy->SetMassData(&mass);
    }
}

void Box2DMirror::DropBody(BodyCopy& body) {
    // Box2D takes the body's joints with it.
    std::erase_if(m_joints, [&](const auto& entry) {
        // Must run before DestroyBody, which frees the joints this reads. If a joint still exists
        // in the source, SyncJoints makes its copy again.
        return entry.second.copy->GetBodyA() == body.copy ||
               entry.second.copy->GetBodyB() == body.copy;
    });
    for (b2Fixture* f = body.copy->GetFixtureList(); f; f = f->GetNext()) {
        const auto index = static_cast<uint32_t>(f->GetUserData().pointer);
        m_records[index] = {};
        m_freeRecords.push_back(index);
    }
    m_world.DestroyBody(body.copy);
    // Both callers erase the map entry straight after this.
    body.copy = nullptr;
}

void Box2DMirror::Sync() {
    // Whatever does not carry this new number after the walk is gone from the source.
    ++m_sync;
    m_world.SetGravity(m_source.GetGravity());
    SyncLayers();
    for (const b2Body* source = m_source.GetBodyList(); source; source = source->GetNext()) {
        auto found = m_bodies.find(source);
        // A body made since, or one made again where a freed one was.
        if (found != m_bodies.end() && !SameFixtures(*source, *found->second.copy)) {
            DropBody(found->second);
            m_bodies.erase(found);
            found = m_bodies.end();
        }
        if (found == m_bodies.end()) {
            CopyBody(*source);
            // CopyBody has already stamped the entry and copied the full state.
            continue;
        }
        found->second.seen = m_sync;
        SyncBody(*source, *found->second.copy);
    }
    // The keys left unstamped may point to freed bodies, so they are never dereferenced; DropBody
    // works on the copy alone.
    for (auto it = m_bodies.begin(); it != m_bodies.end();) {
        if (it->second.seen == m_sync) {
            ++it;
            continue;
        }
        DropBody(it->second);
        it = m_bodies.erase(it);
    }
    // From here on the bodies and records match the source, which the joint lookup and the two
    // filter passes rely on.
    SyncJoints();
    LearnIgnoredPairs();
    FollowTakers();
}

// Box2D does not ask the filter again about an existing contact unless told to, so a change in who
// takes reports needs a Refilter. An unchanged global version skips the walk.
void Box2DMirror::FollowTakers() {
    const unsigned long long version = SceneObject::ReportsVersion();
    if (version == m_reportsSeen)
        return;
    const auto changed = [this](const SceneObject& object) {
        return object.ReportsStamp() > m_reportsSeen;
    };
    for (b2Body* body = m_world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const Collider2D* collider = m_bridge.ColliderOf(*m_records[UserData(*f)].source);
            const Rigidbody2D* host = collider ? collider->AttachedRigidbody() : nullptr;
            if (collider && (changed(collider->Object()) || (host && changed(host->Object()))))
                f->Refilter();
        }
    // Set last, because the test above compares against the old value: with 7 seen before, an
    // object stamped 9 is refiltered and one stamped 7 is not.
    m_reportsSeen = version;
}

// Type and fixed rotation go first because changing them makes Box2D reset mass and velocities;
// the steps further down then put the source's values in place. SameFixtures must have held for
// the two bodies, so that their fixture lists pair up.
void Box2DMirror::SyncBody(const b2Body& source, b2Body& copy) {
    if (copy.GetType() != source.GetType())
        copy.SetType(source.GetType());
    if (copy.IsEnabled() != source.IsEnabled())
        copy.SetEnabled(source.IsEnabled());
    if (copy.IsFixedRotation() != source.IsFixedRotation())
        copy.SetFixedRotation(source.IsFixedRotation());
    if (copy.IsBullet() != source.IsBullet())
        copy.SetBullet(source.IsBullet());
    if (copy.IsSleepingAllowed() != source.IsSleepingAllowed())
        copy.SetSleepingAllowed(source.IsSleepingAllowed());
    copy.SetGravityScale(source.GetGravityScale());
    copy.SetLinearDamping(source.GetLinearDamping());
    copy.SetAngularDamping(source.GetAngularDamping());
    bool reshaped = false;
    const b2Fixture* from = source.GetFixtureList();
    for (b2Fixture* to = copy.GetFixtureList(); to && from; to = to->GetNext()) {
        // Checked before SyncFixture, which overwrites the copy's shape and with it the
        // difference.
        reshaped |= !SameShape(*from->GetShape(), *to->GetShape());
        SyncFixture(*from, *to);
        from = from->GetNext();
    }
    if (source.GetType() == b2_dynamicBody) {
        b2MassData want, have;
        source.GetMassData(&want);
        copy.GetMassData(&have);
        if (!SameMass(want, have))
            copy.SetMassData(&want);
    }
    // Writing into a shape does not update its box in the broad phase; SetTransform does, so a
    // reshaped body needs the call even when it has not moved.
    if (reshaped || !(copy.GetPosition() == source.GetPosition()) ||
        copy.GetAngle() != source.GetAngle())
        copy.SetTransform(source.GetPosition(), source.GetAngle());
    if (source.IsAwake()) {
        if (!copy.IsAwake())
            copy.SetAwake(true);
        copy.SetLinearVelocity(source.GetLinearVelocity());
        copy.SetAngularVelocity(source.GetAngularVelocity());
    } else if (copy.IsAwake()) {
        // Box2D zeroes the velocities of a body put to sleep, so none are copied here.
        copy.SetAwake(false);
    }
}

void Box2DMirror::SyncFixture(const b2Fixture& source, b2Fixture& copy) {
    if (!SameShape(*source.GetShape(), *copy.GetShape()))
        CopyShape(*source.GetShape(), *copy.GetShape());
    copy.SetFriction(source.GetFriction());
    copy.SetRestitution(source.GetRestitution());
    // SetDensity leaves the body's mass as it is; SyncBody copies the mass separately.
    copy.SetDensity(source.GetDensity());
    FixtureRecord& record = m_records[copy.GetUserData().pointer];
    const int layer = LayerOf(source);
    // Collide reads the layer from the record, and Refilter makes Box2D put existing contacts to
    // it again.
    if (record.layer != layer) {
        record.layer = layer;
        copy.Refilter();
    }
}

void Box2DMirror::SyncJoints() {
    for (const b2Joint* source = m_source.GetJointList(); source; source = source->GetNext()) {
        // A joint not met before gets an empty entry here; its null copy leads on to the creation
        // below.
        JointCopy& joint = m_joints[source];
        // The ends are compared as well as the address, so a new joint in a freed one's place,
        // between other bodies, is remade.
        if (joint.copy && joint.bodyA == BodyA(*source) && joint.bodyB == BodyB(*source)) {
            joint.seen = m_sync;
            continue;
        }
        if (joint.copy)
            m_world.DestroyJoint(joint.copy);
        if (source->GetType() != e_wheelJoint)
            throw std::logic_error("the bridge makes only wheel joints");
        const auto& wheel = static_cast<const b2WheelJoint&>(*source);
        b2WheelJointDef def;
        def.bodyA = m_bodies.at(BodyA(*source)).copy;
        def.bodyB = m_bodies.at(BodyB(*source)).copy;
        def.collideConnected = source->GetCollideConnected();
        // Anchors and axis are in each body's own coordinates, so they hold wherever the bodies
        // now are.
        def.localAnchorA = wheel.GetLocalAnchorA();
        def.localAnchorB = wheel.GetLocalAnchorB();
        def.localAxisA = wheel.GetLocalAxisA();
        def.enableLimit = wheel.IsLimitEnabled();
        def.lowerTranslation = wheel.GetLowerLimit();
        def.upperTranslation = wheel.GetUpperLimit();
        def.enableMotor = wheel.IsMotorEnabled();
        def.maxMotorTorque = wheel.GetMaxMotorTorque();
        def.motorSpeed = wheel.GetMotorSpeed();
        def.stiffness = wheel.GetStiffness();
        def.damping = wheel.GetDamping();
        joint = {m_world.CreateJoint(&def), BodyA(*source), BodyB(*source), m_sync};
    }
    // Destroys copies of joints gone from the source. Those that went with a body were already
    // erased by DropBody, so none is destroyed twice.
    std::erase_if(m_joints, [&](auto& entry) {
        if (entry.second.seen == m_sync)
            return false;
        if (entry.second.copy)
            m_world.DestroyJoint(entry.second.copy);
        return true;
    });
}

void Box2DMirror::SyncLayers() {
    bool changed = false;
    for (int a = 0; a < PhysicsWorld::kLayerCount; ++a) {
        uint32_t mask = 0;
        // Builds one row of the matrix: a layer that meets only layers 0 and 5 gets 1 + 32 = 33.
        // The cast comes before the shift so that bit 31 stays within an unsigned value.
        for (int b = 0; b < PhysicsWorld::kLayerCount; ++b)
            mask |= static_cast<uint32_t>(m_bridge.LayersCollide(a, b)) << b;
        changed |= m_layerMasks[static_cast<size_t>(a)] != mask;
        m_layerMasks[static_cast<size_t>(a)] = mask;
    }
    // Refiltering makes the next step examine contacts and pairs again, so it is done only if some
    // row changed.
    if (!changed)
        return;
    for (b2Body* body = m_world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            f->Refilter();
}

void Box2DMirror::LearnIgnoredPairs() {
    // The game ignores a pair when it meets: the copy learns it from its own contact.
    for (b2Contact* contact = m_world.GetContactList(); contact; contact = contact->GetNext()) {
        const FixtureRecord& a = m_records[contact->GetFixtureA()->GetUserData().pointer];
        const FixtureRecord& b = m_records[contact->GetFixtureB()->GetUserData().pointer];
        const auto key = Key(a.collider, b.collider);
        if (m_ignored.count(key))
            continue;
        const Collider2D* ca = m_bridge.ColliderOf(*a.source);
        const Collider2D* cb = m_bridge.ColliderOf(*b.source);
        if (ca && cb && m_bridge.IsIgnoringCollision(*ca, *cb)) {
            m_ignored.insert(key);
            // Refiltering one side is enough, as it flags all contacts of that fixture, this one
            // included. The contact is removed during the next step and not here, so the walk
            // through the list stays valid.
            contact->GetFixtureA()->Refilter();
        }
    }
}

void Box2DMirror::Step(float seconds) {
    // Uses the bridge's iteration counts, as other counts would let the two worlds drift apart.
    m_world.Step(seconds, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}

} // namespace gp::bench
