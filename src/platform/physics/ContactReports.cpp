/*
 * Turns Box2D's contact callbacks into begin, persist and end reports for components on both
 * colliders' objects and on the objects of their rigidbodies. BeginContact and EndContact call no
 * component: they record pairs and queue events, which DispatchStep reports after the step, solid
 * contacts before triggers. Ends that arise outside a step go through DeliverImmediateEnds
 * instead. Pairs live in reused slots, and an event carries the slot's serial, so one that names a
 * pair already freed is dropped. BeginStep and EndStep must enclose the Box2D step, with
 * DispatchStep after them, because the flag they set decides which queue an end joins. Trigger
 * pairs get begin and persist reports but no end report.
 */
#include "platform/physics/ContactReports.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <functional>

namespace gp {

namespace {
constexpr uint32_t kNoSlot = UINT32_MAX;

Vec2 ToVec2(b2Vec2 v) {
    return {v.x, v.y};
}

/// Whether Box2D lets the two bodies' fixtures meet at all: one of them moves, and no joint
/// between them keeps them apart (what b2Body::ShouldCollide says, which 2.4 keeps to itself).
bool BodiesMeet(const b2Body& a, const b2Body& b) {
    if (a.GetType() != b2_dynamicBody && b.GetType() != b2_dynamicBody)
        return false;
    for (const b2JointEdge* edge = a.GetJointList(); edge; edge = edge->next)
        if (edge->other == &b && !edge->joint->GetCollideConnected())
            return false;
    return true;
}

// The order is ignored because Box2D may swap two fixtures when it creates their contact,
// depending on their shape types.
bool SamePair(const b2Fixture* a, const b2Fixture* b, const b2Fixture* c, const b2Fixture* d) {
    return (a == c && b == d) || (a == d && b == c);
}

// Box2D links a contact into the lists of both its bodies, so searching one is enough. The list
// also holds contacts whose boxes overlap while the shapes do not touch yet.
bool HaveContact(const b2Fixture& a, const b2Fixture& b) {
    for (const b2ContactEdge* edge = a.GetBody()->GetContactList(); edge; edge = edge->next)
        if (SamePair(edge->contact->GetFixtureA(), edge->contact->GetFixtureB(), &a, &b))
            return true;
    return false;
}

/// The fixtures whose boxes overlap a box.
class FixturesIn final : public b2QueryCallback {
public:
    explicit FixturesIn(std::vector<b2Fixture*>& found) : m_found(found) {}
    bool ReportFixture(b2Fixture* fixture) override {
        m_found.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& m_found;
};

const char* ContactCallName(int call) {
    static const char* const names[] = {"OnContactBegin", "OnContactPersist", "OnContactEnd"};
    return names[call];
}

uint16_t ContactCallBit(int call) {
    static const uint16_t bits[] = {ComponentCalls::kContactBegin, ComponentCalls::kContactPersist,
                                    ComponentCalls::kContactEnd};
    return bits[call];
}
} // namespace

size_t ContactReports::ContactIndex::Home(const b2Contact* contact) const {
    // Contacts come from a block allocator: mix the address so neighbours spread out.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(contact));
    // The mask works as a remainder only because the table size is a power of two: it starts at
    // 1024 and doubles.
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_entries.size() - 1);
}

void ContactReports::ContactIndex::Grow() {
    std::vector<Entry> old = std::move(m_entries);
    // Insert counts the entries again, hence the reset. Doubling leaves room for them: 512 old
    // entries go into 2048 places, so Grow is not entered again from here.
    m_entries.assign(old.empty() ? 1024 : old.size() * 2, Entry{});
    m_count = 0;
    for (const Entry& entry : old)
        if (entry.key)
            Insert(entry.key, entry.slot);
}

void ContactReports::ContactIndex::Insert(const b2Contact* contact, uint32_t slot) {
    // Keeps the table at most half full, so a probe is sure to reach an empty entry and stop. With
    // 1024 places the 513th key makes it grow, since 513 * 2 exceeds 1024. An empty table grows
    // here too, before Home needs its size.
    if ((m_count + 1) * 2 > m_entries.size())
        Grow();
    size_t i = Home(contact);
    while (m_entries[i].key)
        i = (i + 1) & (m_entries.size() - 1);
    m_entries[i] = {contact, slot};
    ++m_count;
}

uint32_t ContactReports::ContactIndex::Take(const b2Contact* contact) {
    if (m_entries.empty())
        return kNoSlot;
    const size_t mask = m_entries.size() - 1;
    size_t i = Home(contact);
    while (m_entries[i].key != contact) {
        if (!m_entries[i].key)
            return kNoSlot;
        i = (i + 1) & mask;
    }
    const uint32_t slot = m_entries[i].slot;
    // Shift later entries of the run back so that every lookup still finds its key.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; m_entries[j].key; j = (j + 1) & mask) {
        const size_t home = Home(m_entries[j].key);
        // An entry may fill the hole only if its home does not lie after the hole, or a lookup
        // starting at that home would miss it. With the hole at 5 and an entry at 7, home 4 gives
        // 3 >= 2 and it moves; home 6 gives 1 >= 2 and it stays. The mask keeps the distances
        // right across the table's end.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m_entries[hole] = m_entries[j];
            hole = j;
        }
    }
    m_entries[hole] = Entry{};
    --m_count;
    return slot;
}

ContactReports::ContactReports(PhysicsWorld& world) : m_world(world) {}

bool ContactReports::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    Collider2D* a = m_world.ColliderOf(fixtureA);
    Collider2D* b = m_world.ColliderOf(fixtureB);
    if (!a || !b || !m_world.LayersCollide(a->m_layer, b->m_layer) || a->Ignores(*b))
        return false;
    // A trigger pair that no one hears of would cost Box2D a contact to keep every step.
    return !(fixtureA->IsSensor() || fixtureB->IsSensor()) || TriggerTaken(*a, *b);
}

// Either side's interest is enough to keep the contact, in either kind of report.
bool ContactReports::TriggerTaken(Collider2D& a, Collider2D& b) {
    for (const uint16_t kind : {ComponentCalls::kTriggerBegin, ComponentCalls::kTriggerPersist})
        if (SideTakes(a, b, kind) || SideTakes(b, a, kind))
            return true;
    return false;
}

// Takes up trigger overlaps that already exist but have no Box2D contact, as happens when
// ShouldCollide refused them while no one listened. Each gets a pair that persists without a begin
// report, and waits in m_revived until BeginContact hands its contact to Adopt.
void ContactReports::Revive(b2Fixture& fixture) {
    b2Body& body = *fixture.GetBody();
    // A disabled body's fixtures have no proxies in Box2D's broad phase, so there would be no box
    // to read below.
    if (!body.IsEnabled())
        return;
    m_near.clear();
    FixturesIn query(m_near);
    // The query compares boxes only, so it yields candidates; b2TestOverlap, the costliest test,
    // comes last and compares the real shapes. Child 0 is enough because a box or a circle has a
    // single child.
    body.GetWorld()->QueryAABB(&query, fixture.GetAABB(0));
    for (b2Fixture* other : m_near) {
        b2Body& otherBody = *other->GetBody();
        if (&otherBody == &body || !(fixture.IsSensor() || other->IsSensor()) ||
            !BodiesMeet(body, otherBody) || HaveContact(fixture, *other) ||
            m_revived.Contains(&fixture, other) || !ShouldCollide(&fixture, other) ||
            !b2TestOverlap(fixture.GetShape(), 0, other->GetShape(), 0, body.GetTransform(),
                           otherBody.GetTransform()))
            continue;
        const uint32_t slot = AllocatePair();
        Pair& pair = m_pairs[slot];
        // With no contact there is no index entry either, so EndContact cannot find this pair
        // before Adopt. Trigger reports read no contact points and work without one.
        pair.contact = nullptr;
        pair.bodyA = &body;
        pair.bodyB = &otherBody;
        pair.colliderA = m_world.ColliderIdOf(fixture);
        pair.colliderB = m_world.ColliderIdOf(*other);
        // The persist scan skips the step in which a pair began, and DropStaleRevived counts from
        // here. A pair revived while m_step is 7 can persist from step 8, and is dropped at the
        // end of step 9 if no contact has claimed it.
        pair.beginStep = m_step;
        pair.alive = true;
        pair.trigger = true;
        pair.endedInStep = false;
        pair.reported = 1 | 2; // its begin is long past
        pair.persistTakers = 0;
        pair.endHeard = false;
        m_touches[slot].pointCount = 0;
        m_revived.Add({slot, pair.serial, &fixture, other});
    }
}

// The list holds the records and the key set answers lookups quickly. Both must change together,
// since Take trusts a key to have its record.
void ContactReports::RevivedPairs::Add(const Revived& revived) {
    m_waiting.push_back(revived);
    m_keys.insert(KeyOf(revived.fixtureA, revived.fixtureB));
}

bool ContactReports::RevivedPairs::Contains(const b2Fixture* a, const b2Fixture* b) const {
    return m_keys.contains(KeyOf(a, b));
}

std::optional<ContactReports::Revived> ContactReports::RevivedPairs::Take(const b2Fixture* a,
                                                                          const b2Fixture* b) {
    // Erasing the key doubles as the lookup, so a miss costs no search of the list. After a hit
    // the record must be there, which is why the search result is used unchecked.
    if (!m_keys.erase(KeyOf(a, b)))
        return std::nullopt;
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Revived& r) {
        return SamePair(r.fixtureA, r.fixtureB, a, b);
    });
    const Revived revived = *found;
    m_waiting.erase(found);
    return revived;
}

// The callers' predicates free pairs as they answer, so they must run exactly once per record;
// std::erase_if does that for a vector.
template <class F> void ContactReports::RevivedPairs::DropIf(F&& drop) {
    std::erase_if(m_waiting, [&](const Revived& r) {
        if (!drop(r))
            return false;
        m_keys.erase(KeyOf(r.fixtureA, r.fixtureB));
        return true;
    });
}

ContactReports::RevivedPairs::Key ContactReports::RevivedPairs::KeyOf(const b2Fixture* a,
                                                                      const b2Fixture* b) {
    // Ordering the two pointers makes (a, b) and (b, a) the same key. std::less is used because a
    // plain < on unrelated pointers has no guaranteed order.
    return std::less<const b2Fixture*>()(a, b) ? Key{a, b} : Key{b, a};
}

size_t ContactReports::RevivedPairs::KeyHash::operator()(const Key& key) const {
    const std::hash<const b2Fixture*> hash;
    const size_t second = hash(key.second);
    return hash(key.first) ^ (second + 0x9E3779B9u + (second << 6) + (second >> 2));
}

// Gives a waiting revived pair its new contact, or returns kNoSlot when none waits for these
// fixtures. The slot, serial and beginStep stay as they were, so the pair goes on without a new
// begin.
uint32_t ContactReports::Adopt(b2Contact* contact) {
    const std::optional<Revived> found =
        m_revived.Take(contact->GetFixtureA(), contact->GetFixtureB());
    if (!found)
        return kNoSlot;
    const uint32_t slot = found->slot;
    Pair& pair = m_pairs[slot];
    pair.contact = contact;
    // Box2D may hold the fixtures in the other order than Revive did, so bodies and colliders are
    // taken again from the contact. The two sides must match its A and B.
    pair.bodyA = contact->GetFixtureA()->GetBody();
    pair.bodyB = contact->GetFixtureB()->GetBody();
    pair.colliderA = m_world.ColliderIdOf(*contact->GetFixtureA());
    pair.colliderB = m_world.ColliderIdOf(*contact->GetFixtureB());
    pair.persistTakers = 0; // its sides may have swapped
    m_index.Insert(contact, slot);
    return slot;
}

// The waiting records hold raw fixture pointers, so this has to run before the fixture is
// destroyed.
void ContactReports::ForgetRevived(const b2Fixture& fixture) {
    m_revived.DropIf([&](const Revived& r) {
        if (r.fixtureA != &fixture && r.fixtureB != &fixture)
            return false;
        if (m_pairs[r.slot].serial == r.serial)
            FreePair(r.slot);
        return true;
    });
}

void ContactReports::DropStaleRevived() {
    m_revived.DropIf([&](const Revived& r) {
        const Pair& pair = m_pairs[r.slot];
        const Collider2D* a = m_world.ColliderOf(pair.colliderA);
        const Collider2D* b = m_world.ColliderOf(pair.colliderB);
        // Box2D makes the contact by the end of the step after the revival, and it touches in
        // the next: one that has not come by then no longer overlaps.
        const bool stale = m_step >= pair.beginStep + 2 || !a || a->m_fixture != r.fixtureA || !b ||
                           b->m_fixture != r.fixtureB;
        if (stale)
            FreePair(r.slot);
        return stale;
    });
}

// Growing m_pairs can move its storage, so references to pairs taken before this call must not be
// used after it. m_touches grows in step, which lets one slot number serve both. A reused slot
// still holds its former pair's values, so the caller has to set the fields.
uint32_t ContactReports::AllocatePair() {
    if (m_freePairs.empty()) {
        m_pairs.emplace_back();
        m_touches.emplace_back();
        return static_cast<uint32_t>(m_pairs.size() - 1);
    }
    const uint32_t slot = m_freePairs.back();
    m_freePairs.pop_back();
    return slot;
}

void ContactReports::FreePair(uint32_t slot) {
    Pair& pair = m_pairs[slot];
    pair.alive = false;
    pair.contact = nullptr;
    pair.endedInStep = false;
    // Events still queued for the old pair carry the former serial and now fail the test in
    // Current. Code that frees by event compares serials first, because freeing a slot twice would
    // hand it to two pairs.
    ++pair.serial;
    m_freePairs.push_back(slot);
}

// Needs a live contact, as it reads through pair.contact unchecked. Box2D's normal points from
// fixture A to fixture B; DeliverContact turns it for each receiver.
void ContactReports::RefreshPoints(uint32_t slot) {
    const b2Contact& contact = *m_pairs[slot].contact;
    Touch& touch = m_touches[slot];
    b2WorldManifold manifold;
    contact.GetWorldManifold(&manifold);
    const int count = contact.GetManifold()->pointCount;
    touch.pointCount = static_cast<uint8_t>(count);
    touch.normal = manifold.normal;
    for (int i = 0; i < count; ++i)
        touch.points[i] = manifold.points[i];
}

void ContactReports::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // A revived pair goes on persisting: it began before anyone took it.
    if (!m_revived.Empty() && (a->IsSensor() || b->IsSensor()) && Adopt(contact) != kNoSlot)
        return;
    const uint32_t slot = AllocatePair();
    Pair& pair = m_pairs[slot];
    pair.contact = contact;
    pair.bodyA = a->GetBody();
    pair.bodyB = b->GetBody();
    pair.colliderA = m_world.ColliderIdOf(*a);
    pair.colliderB = m_world.ColliderIdOf(*b);
    pair.beginStep = m_step;
    pair.alive = true;
    pair.trigger = a->IsSensor() || b->IsSensor();
    pair.endedInStep = false;
    pair.reported = 0;
    pair.persistTakers = 0;
    pair.endHeard = false;
    // Sensors produce no contact points, so a trigger pair stays at zero; a solid one is filled in
    // at once.
    m_touches[slot].pointCount = 0;
    if (!pair.trigger)
        RefreshPoints(slot);
    m_index.Insert(contact, slot);
    m_begins.push_back({slot, pair.serial});
}

void ContactReports::EndContact(b2Contact* contact) {
    const uint32_t slot = m_index.Take(contact);
    if (slot == kNoSlot)
        return;
    Pair& pair = m_pairs[slot];
    pair.alive = false;
    pair.contact = nullptr;
    // The velocity is saved now because the end is reported later, when the bodies may have
    // changed speed or be gone.
    m_touches[slot].relativeVelocity =
        pair.bodyB->GetLinearVelocity() - pair.bodyA->GetLinearVelocity();
    if (m_silence > 0) {
        FreePair(slot);
    } else if (m_inStep) {
        // Remembers that the pair ended within the step. One that touches and parts in the same
        // step is no longer alive, yet this flag lets its begin report go out before its end.
        pair.endedInStep = true;
        m_stepEnds.push_back({slot, pair.serial});
    } else {
        m_immediateEnds.push_back({slot, pair.serial});
    }
}

void ContactReports::BeginStep() {
    ++m_step;
    m_inStep = true;
}

void ContactReports::EndStep() {
    // Cleared before DispatchStep, so contacts that components end during their reports join the
    // immediate queue and not the list being walked.
    m_inStep = false;
    if (!m_revived.Empty())
        DropStaleRevived();
}

bool ContactReports::Current(Event event, Call call) const {
    const Pair& pair = m_pairs[event.slot];
    if (pair.serial != event.serial)
        return false;
    switch (call) {
    case Call::Begin:
        // A pair ended by a component between the step and its begin report is neither alive nor
        // marked as ended in the step, so that begin is dropped.
        return pair.alive || pair.endedInStep;
    case Call::Persist:
        return pair.alive;
    case Call::End:
        return true;
    }
    return false;
}

void ContactReports::DispatchStep(bool anyBodyAwake) {
    m_contactPersists.clear();
    m_triggerPersists.clear();
    // When nothing is awake no pair can persist, so the scan is skipped; queued begins and ends
    // still go out below.
    const uint32_t scanned = anyBodyAwake ? static_cast<uint32_t>(m_pairs.size()) : 0;
    for (uint32_t slot = 0; slot < scanned; ++slot) {
        const Pair& pair = m_pairs[slot];
        // A pair begun in this step gets its begin report alone, and one whose bodies both sleep
        // gets no persist. The list is made before components run, so Current checks its entries
        // again at delivery.
        if (!pair.alive || pair.beginStep == m_step ||
            !(pair.bodyA->IsAwake() || pair.bodyB->IsAwake()))
            continue;
        (pair.trigger ? m_triggerPersists : m_contactPersists).push_back({slot, pair.serial});
    }
    // The lists are only added to inside a step, so indices stay valid while components run.
    for (size_t i = 0; i < m_begins.size(); ++i)
        if (!m_pairs[m_begins[i].slot].trigger)
            ReportContact(m_begins[i], Call::Begin);
    for (size_t i = 0; i < m_contactPersists.size(); ++i)
        ReportContact(m_contactPersists[i], Call::Persist);
    for (size_t i = 0; i < m_stepEnds.size(); ++i)
        if (!m_pairs[m_stepEnds[i].slot].trigger)
            ReportContact(m_stepEnds[i], Call::End);
    for (size_t i = 0; i < m_begins.size(); ++i)
        if (m_pairs[m_begins[i].slot].trigger)
            ReportTrigger(m_begins[i], Call::Begin);
    for (size_t i = 0; i < m_triggerPersists.size(); ++i)
        ReportTrigger(m_triggerPersists[i], Call::Persist);
    // Ended pairs are freed after the loops above, since until then the reports read their
    // colliders, points and saved velocity. The serial test skips a slot that was freed meanwhile.
    for (const Event& event : m_stepEnds)
        if (m_pairs[event.slot].serial == event.serial)
            FreePair(event.slot);
    m_begins.clear();
    m_stepEnds.clear();
}

void ContactReports::DeliverImmediateEnds() {
    // Reports can remove more colliders; their ends join this queue and go out in order.
    ++m_immediateDepth;
    while (m_immediateCursor < m_immediateEnds.size()) {
        // The event is copied because a report may make the queue grow and move. The cursor is
        // shared with nested calls: if the first of two reports adds a third and calls this again,
        // the inner call delivers the second and third, and the outer loop then finds nothing
        // left. Only the outermost call clears the queue.
        const Event event = m_immediateEnds[m_immediateCursor++];
        if (!m_pairs[event.slot].trigger)
            ReportContact(event, Call::End);
        if (m_pairs[event.slot].serial == event.serial)
            FreePair(event.slot);
    }
    if (--m_immediateDepth == 0) {
        m_immediateEnds.clear();
        m_immediateCursor = 0;
    }
}

bool ContactReports::KnownUntaken(const Pair& pair) {
    // Bits 1 and 4 say that side 0 and side 1 have been asked; 2 and 8 would say that they take
    // the report. A value of exactly 5 therefore means that both were asked and neither does,
    // which holds while ReportsVersion is unchanged.
    constexpr uint8_t kBothKnown = 1 | 4;
    return pair.takersVersion == SceneObject::ReportsVersion() && pair.persistTakers == kBothKnown;
}

void ContactReports::ReportContact(Event event, Call call) {
    if (!Current(event, call))
        return;
    Pair& pair = m_pairs[event.slot];
    // Most persisting pairs are known to be taken by no one: they only keep their points, for
    // an end report if anyone takes that.
    if (call == Call::Persist && KnownUntaken(pair)) {
        if (pair.endHeard)
            RefreshPoints(event.slot);
        return;
    }
    Collider2D* a = m_world.ColliderOf(pair.colliderA);
    Collider2D* b = m_world.ColliderOf(pair.colliderB);
    if (!a || !b)
        return;
    // The points are kept current while the pair touches, for the end report.
    if (pair.alive)
        RefreshPoints(event.slot);
    const uint16_t kind = ContactCallBit(static_cast<int>(call));
    const auto takes = [&](Pair& p, int side, Collider2D& own, const Collider2D& other) {
        return call == Call::Persist ? PersistTaken(p, side, own, other)
                                     : SideTakes(own, other, kind);
    };
    const b2Vec2 relative = pair.alive
                                ? pair.bodyB->GetLinearVelocity() - pair.bodyA->GetLinearVelocity()
                                : m_touches[event.slot].relativeVelocity;
    const uint8_t reported = pair.reported;
    // Set before the delivery, so a side whose begin report itself ends the contact still gets its
    // end. The other side, whose bit is not set yet, then hears neither.
    if (call == Call::Begin)
        pair.reported |= 1;
    // The relative velocity is B's minus A's, which suits A as the receiver, while the normal from
    // A to B must be turned round for it. Side B below needs the opposite of both.
    if ((call != Call::End || (reported & 1)) && takes(pair, 0, *a, *b))
        DeliverContact(*a, *b, m_touches[event.slot], -1.0f, relative, call);
    // The first side's components may have ended the pair; the second side then hears no more.
    if (!Current(event, call))
        return;
    // Looked up again because components may have caused new pairs, and with them a move of
    // m_pairs, which would leave the earlier reference dangling.
    Pair& after = m_pairs[event.slot];
    if (call == Call::Begin)
        after.reported |= 2;
    if ((call != Call::End || (reported & 2)) && takes(after, 1, *b, *a))
        DeliverContact(*b, *a, m_touches[event.slot], 1.0f, -relative, call);
}

void ContactReports::ReportTrigger(Event event, Call call) {
    if (!Current(event, call) || (call == Call::Persist && KnownUntaken(m_pairs[event.slot])))
        return;
    Collider2D* a = m_world.ColliderOf(m_pairs[event.slot].colliderA);
    Collider2D* b = m_world.ColliderOf(m_pairs[event.slot].colliderB);
    if (!a || !b)
        return;
    const auto takes = [&](int side, Collider2D& own, const Collider2D& other) {
        // The pair is indexed at each use and not held by reference, for components run between
        // the two sides and may make m_pairs grow.
        return call == Call::Persist ? PersistTaken(m_pairs[event.slot], side, own, other)
                                     : SideTakes(own, other, ComponentCalls::kTriggerBegin);
    };
    if (takes(0, *a, *b))
        DeliverTrigger(*a, *b, call);
    if (Current(event, call) && takes(1, *b, *a))
        DeliverTrigger(*b, *a, call);
}

const std::vector<Component*>& ContactReports::Targets(SceneObject& object,
                                                       ReportTargets& targets) {
    const auto& components = object.Components();
    // The number of components tells whether the cached list is current: if it was built at five
    // and the object now has six, it is rebuilt.
    if (targets.seen != components.size()) {
        targets.components.clear();
        for (const auto& c : components)
            if (c->Overrides(ComponentCalls::kReports))
                targets.components.push_back(c.get());
        targets.seen = components.size();
    }
    return targets.components;
}

// Asks the collider's own object first, then its rigidbody's object when that is another one.
// Whether a component is enabled is not looked at here but at delivery, so a cached answer does
// not depend on it.
bool ContactReports::SideTakes(Collider2D& own, const Collider2D& other, uint16_t kind) {
    const SceneObject& otherObject = other.Object();
    const auto takes = [&](SceneObject& object, ReportTargets& targets) {
        for (const Component* c : Targets(object, targets))
            if (c->Overrides(kind) && c->TakesReport(kind, otherObject))
                return true;
        return false;
    };
    SceneObject& object = own.Object();
    if (takes(object, own.m_reportTargets))
        return true;
    Rigidbody2D* body = own.AttachedRigidbody();
    return body && &body->Object() != &object && takes(body->Object(), body->m_reportTargets);
}

bool ContactReports::PersistTaken(Pair& pair, int side, Collider2D& own, const Collider2D& other) {
    const unsigned long long version = SceneObject::ReportsVersion();
    // A new version means that the cached answers may no longer hold, so both sides are asked
    // afresh.
    if (pair.takersVersion != version) {
        pair.persistTakers = 0;
        pair.endHeard = false;
        pair.takersVersion = version;
    }
    // Two bits per side: side 0 uses 1 and 2, side 1 uses 4 and 8. The first records that the side
    // was asked, the second that it takes the report.
    const auto known = static_cast<uint8_t>(1u << (2 * side));
    const auto taken = static_cast<uint8_t>(2u << (2 * side));
    if (!(pair.persistTakers & known)) {
        const uint16_t kind =
            pair.trigger ? ComponentCalls::kTriggerPersist : ComponentCalls::kContactPersist;
        pair.persistTakers |= known;
        if (SideTakes(own, other, kind))
            pair.persistTakers |= taken;
        // Learned along with the persist answer, so ReportContact knows whether a pair that no one
        // hears persisting must still keep its points for an end report.
        if (!pair.trigger && SideTakes(own, other, ComponentCalls::kContactEnd))
            pair.endHeard = true;
    }
    return pair.persistTakers & taken;
}

template <class F>
void ContactReports::DeliverToObjects(Collider2D& own, const SceneObject& other, uint16_t kind,
                                      const char* what, F&& call) {
    SceneObject& object = own.Object();
    DeliverToObject(object, own.m_reportTargets, other, kind, what, call);
    // When the body sits on the collider's own object that object has just been served, and a
    // second delivery would report the same contact twice.
    Rigidbody2D* body = own.AttachedRigidbody();
    if (body && &body->Object() != &object)
        DeliverToObject(body->Object(), body->m_reportTargets, other, kind, what, call);
}

template <class F>
void ContactReports::DeliverToObject(SceneObject& object, ReportTargets& targets,
                                     const SceneObject& other, uint16_t kind, const char* what,
                                     F& call) {
    // Components added by a report wait for the next one. A nested report may remake the list,
    // but only by adding at its end, so the indices below keep naming the same components.
    const size_t count = Targets(object, targets).size();
    Engine& engine = object.GetEngine();
    for (size_t i = 0; i < count; ++i) {
        // Read from the list on each turn, as a nested rebuild may move its storage. The
        // conditions are tested just before the call, so a component that an earlier report
        // disabled is passed over.
        Component& component = *targets.components[i];
        if (component.Overrides(kind) && component.IsActiveAndEnabled() &&
            component.TakesReport(kind, other))
            engine.Guard(component, what, [&] { call(component); });
    }
}

void ContactReports::DeliverContact(Collider2D& own, Collider2D& other, const Touch& touch,
                                    float sign, b2Vec2 relativeVelocity, Call call) {
    // One buffer per nesting depth: a report raised inside another takes the next one and leaves
    // the outer points alone. Moving the vectors out and back keeps their memory for reuse.
    if (m_pointDepth == m_pointBuffers.size())
        m_pointBuffers.emplace_back();
    std::vector<ContactPoint2D> points = std::move(m_pointBuffers[m_pointDepth++]);
    points.clear();
    const Vec2 normal = ToVec2(touch.normal) * sign;
    for (int i = 0; i < touch.pointCount; ++i)
        points.push_back({ToVec2(touch.points[i]), normal});
    SceneObject& otherObject = other.Object();
    Collision2D collision{&other,
                          &own,
                          otherObject,
                          otherObject,
                          other.AttachedRigidbody(),
                          ToVec2(relativeVelocity),
                          std::move(points)};
    DeliverToObjects(own, otherObject, ContactCallBit(static_cast<int>(call)),
                     ContactCallName(static_cast<int>(call)), [&](Component& c) {
                         switch (call) {
                         case Call::Begin:
                             c.OnContactBegin(collision);
                             break;
                         case Call::Persist:
                             c.OnContactPersist(collision);
                             break;
                         case Call::End:
                             c.OnContactEnd(collision);
                             break;
                         }
                     });
    // Nested deliveries may have made m_pointBuffers grow, so the buffer is found by index again.
    // By now they have given back their depths, and the decrement lands on the place this call
    // took.
    m_pointBuffers[--m_pointDepth] = std::move(collision.contacts);
}

// ReportTrigger is called with Begin or Persist alone, so whatever is not a begin is a persist
// here.
void ContactReports::DeliverTrigger(Collider2D& own, Collider2D& other, Call call) {
    const SceneObject& otherObject = other.Object();
    if (call == Call::Begin)
        DeliverToObjects(own, otherObject, ComponentCalls::kTriggerBegin, "OnTriggerBegin",
                         [&](Component& c) { c.OnTriggerBegin(other); });
    else
        DeliverToObjects(own, otherObject, ComponentCalls::kTriggerPersist, "OnTriggerPersist",
                         [&](Component& c) { c.OnTriggerPersist(other); });
}

} // namespace gp
