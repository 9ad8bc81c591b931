/*
 * Keeps the scene's tree of objects, with the active state that runs down it and the 2D poses that
 * build up along it. A parent owns its children and the engine owns the roots, so reparenting
 * hands one unique_ptr from the old owner to the new. World position, rotation and scale are
 * computed on demand from the chain of parents and cached; a change to a local value must end in
 * TouchTransform, which drops the caches of the whole subtree. Component callbacks run through the
 * engine's Guard and can change the tree or the active state, so the loops around them walk copies
 * and test the state again.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gp {

namespace {
// One counter for every transform change: a change stamps the object and everything below it,
// so an object's version is the newest stamp along its chain of parents.
unsigned long long g_transformStamp = 0;
// Rises when a tag changes or a component with the kReports flag is attached; the object concerned
// keeps the new number in m_reportsStamp.
unsigned long long g_reportsVersion = 0;
// The newest stamp given to an object with m_watched set, so it stands still while only unwatched
// objects move.
unsigned long long g_watchedStamp = 0;

// Comparing bit patterns lets a NaN match itself and tells 0.0f from -0.0f, neither of which == on
// floats does. memcpy is used because reading a float through an integer pointer is undefined
// behaviour.
uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

unsigned long long SceneObject::WatchedTransformVersion() {
    return g_watchedStamp;
}

unsigned long long SceneObject::ReportsVersion() {
    return g_reportsVersion;
}

void SceneObject::SetTag(std::string_view tag) {
    const TagId id(tag);
    if (id == m_tag)
        return;
    m_tag = id;
    m_reportsStamp = ++g_reportsVersion;
}

// The fresh stamp means a version remembered from an earlier object at the same address cannot
// match this one.
SceneObject::SceneObject(Engine& engine, std::string name)
    : m_engine(engine), m_name(std::move(name)), m_transformVersion(++g_transformStamp) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("physics layer " + std::to_string(layer) + " is not in 0..31");
    m_layer = layer;
    // The layer is no part of the pose, but the new stamp lets whoever compares transform versions
    // notice the change.
    TouchTransform();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf)
            return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    ChangeActive(active, true);
}

void SceneObject::SetActiveUntraced(bool active) {
    ChangeActive(active, false);
}

// Under an inactive parent, switching an object on sets its flag and emits the trace, but its
// components stay down until the parent turns active, because the effective state has not changed.
void SceneObject::ChangeActive(bool active, bool traced) {
    if (m_activeSelf == active)
        return;
    const bool wasActive = ActiveInHierarchy();
    m_activeSelf = active;
    if (traced)
        Trace::Emit("active", {{"object", Path()}, {"value", active}});
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive)
        SetActiveInHierarchy(nowActive);
}

void SceneObject::SetActiveInHierarchy(bool nowActive) {
    if (nowActive)
        EnableComponents();
    else
        DisableComponents();
    // Children change only when they follow this object; an inactive child stays inactive.
    std::vector<SceneObject*> children;
    // Copied first, since a callback run below can add or release children and so invalidate
    // iterators over m_children.
    for (auto& child : m_children)
        children.push_back(child.get());
    // Tested afresh for each child, as an earlier callback may have moved it or switched it off.
    // The full chain is asked only when enabling; when disabling, an ancestor is already off and
    // the answer would be false.
    for (SceneObject* child : children)
        if (child->m_activeSelf && child->m_parent == this &&
            (nowActive ? child->ActiveInHierarchy() : true))
            child->SetActiveInHierarchy(nowActive);
}

// OnCreate runs once, at the first activation, while OnEnable runs at each one. A component that
// has already started is not queued to start again.
void SceneObject::EnableComponents() {
    std::vector<Component*> components;
    for (auto& c : m_components)
        components.push_back(c.get());
    for (Component* c : components) {
        // A callback of an earlier component may have switched the object off; the remaining ones
        // then wait for the next activation.
        if (!ActiveInHierarchy())
            return;
        if (!c->m_created) {
            c->m_created = true;
            m_engine.Guard(*c, "OnCreate", [c] { c->OnCreate(); });
        }
        if (c->m_enabled && !c->m_active && ActiveInHierarchy()) {
            // Set before the callback, so that if OnEnable switches the object off,
            // DisableComponents sees this component as active and runs the matching OnDisable.
            c->m_active = true;
            m_engine.Guard(*c, "OnEnable", [c] { c->OnEnable(); });
            if (!c->m_started)
                m_engine.QueueStart(*c);
        }
    }
}

void SceneObject::DisableComponents() {
    std::vector<Component*> components;
    for (auto& c : m_components)
        components.push_back(c.get());
    for (Component* c : components) {
        if (!c->m_active)
            continue;
        // Cleared before OnDisable, so a nested deactivation does not run the callback twice.
        c->m_active = false;
        m_engine.StopRoutines(*c);
        m_engine.Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
}

SceneObject& SceneObject::Child(size_t index) const {
    if (index >= m_children.size())
        throw std::out_of_range("\"" + Path() + "\" has no child at index " +
                                std::to_string(index));
    return *m_children[index];
}

// Takes one step of the path per call: "a/b/c" looks for a child "a" and asks it for "b/c".
// Siblings may share a name, so a dead end under one goes on to the next.
SceneObject* SceneObject::FindChild(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const std::string first = nameOrPath.substr(0, slash);
    for (auto& child : m_children) {
        if (child->m_name != first || child->m_destroyPending)
            continue;
        if (slash == std::string::npos)
            return child.get();
        if (SceneObject* deeper = child->FindChild(nameOrPath.substr(slash + 1)))
            return deeper;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return m_parent ? m_parent->Path() + "/" + m_name : m_name;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == m_parent)
        return;
    // Meeting this object on the way up means the new parent is the object itself or lies below
    // it; the link would close a loop that walks up the parents never leave.
    for (SceneObject* p = parent; p; p = p->m_parent)
        if (p == this)
            throw std::invalid_argument("cannot make \"" + Path() + "\" a child of itself");
    // Read before the tree changes, because afterwards the same calls would go through the new
    // parent.
    const Vec2 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vec2 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();

    // Holds the object while neither owner does; letting go of it here would delete the object
    // whose method is running.
    std::unique_ptr<SceneObject> self;
    if (m_parent)
        self = m_parent->ReleaseChild(*this);
    else
        self = m_engine.ReleaseRoot(*this);
    m_parent = parent;
    if (parent)
        parent->AdoptChild(std::move(self));
    else
        m_engine.AdoptRoot(std::move(self));

    if (keepWorldPose) {
        const Vec2 parentScale = parent ? parent->LossyScale() : Vec2{1.0f, 1.0f};
        // A world scale of 6 under a parent scale of 2 becomes a local 3. A zero parent axis
        // cannot be divided by, so the world value is stored as it is.
        m_localScale = {parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                        parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y};
        m_localRotation = worldRotation - (parent ? parent->Rotation() : 0.0f);
        m_localPosition = parent ? parent->WorldToLocal(worldPosition) : worldPosition;
    }
    // Needed even when the local values are kept, since the same values under another parent give
    // another world pose.
    TouchTransform();
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive)
        SetActiveInHierarchy(nowActive);
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->m_parent = this;
    child->FollowDestroyed(m_destroyedInHierarchy);
    m_children.push_back(std::move(child));
    m_engine.SceneChanged();
}

// Works the flag out anew, so it can also clear: a subtree moved from a destroyed parent to a live
// one counts as alive again, except where its own destroy is pending.
void SceneObject::FollowDestroyed(bool parentDestroyed) {
    m_destroyedInHierarchy = parentDestroyed || m_destroyPending;
    for (auto& child : m_children)
        child->FollowDestroyed(m_destroyedInHierarchy);
}

// The argument must be a direct child, as the search result is used without a test; SetParent
// ensures this by calling it on the object's own parent.
std::unique_ptr<SceneObject> SceneObject::ReleaseChild(SceneObject& child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const auto& c) { return c.get() == &child; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    m_engine.SceneChanged();
    return owned;
}

void SceneObject::SetLocalPosition(Vec2 position) {
    m_localPosition = position;
    TouchTransform();
}

void SceneObject::SetLocalRotation(float degrees) {
    m_localRotation = degrees;
    TouchTransform();
}

void SceneObject::SetLocalScale(Vec2 scale) {
    m_localScale = scale;
    TouchTransform();
}

// Each level scales, then turns, then shifts. With scale 2, rotation 90 and position (5, 0), the
// local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 SceneObject::LocalToWorld(Vec2 local) const {
    Vec2 p = local;
    for (const SceneObject* o = this; o; o = o->m_parent)
        p = o->Turned(p.Scaled(o->m_localScale)) + o->m_localPosition;
    return p;
}

// Undoes LocalToWorld from the root down, with the steps reversed: shift, turn, scale. An axis
// with zero scale yields 0, since its original coordinate cannot be recovered.
Vec2 SceneObject::WorldToLocal(Vec2 world) const {
    const Vec2 fromParent = m_parent ? m_parent->WorldToLocal(world) : world;
    const Vec2 unrotated = TurnedBack(fromParent - m_localPosition);
    return {m_localScale.x != 0.0f ? unrotated.x / m_localScale.x : 0.0f,
            m_localScale.y != 0.0f ? unrotated.y / m_localScale.y : 0.0f};
}

Vec2 SceneObject::Position() const {
    if (!(m_cached & kWorldPosition)) {
        m_worldPosition = m_parent ? m_parent->LocalToWorld(m_localPosition) : m_localPosition;
        m_cached |= kWorldPosition;
    }
    return m_worldPosition;
}

void SceneObject::SetPosition(Vec2 world) {
    m_localPosition = m_parent ? m_parent->WorldToLocal(world) : world;
    TouchTransform();
}

// Angles are added without wrapping, so 350 under a parent at 20 reads 370.
float SceneObject::Rotation() const {
    if (!(m_cached & kWorldRotation)) {
        // Summed from this object up, always in that order, so the result is the same bits
        // however it is cached.
        float degrees = 0.0f;
        for (const SceneObject* o = this; o; o = o->m_parent)
            degrees += o->m_localRotation;
        m_worldRotation = degrees;
        m_cached |= kWorldRotation;
    }
    return m_worldRotation;
}

void SceneObject::SetRotation(float worldDegrees) {
    m_localRotation = worldDegrees - (m_parent ? m_parent->Rotation() : 0.0f);
    TouchTransform();
}

// One stamp covers both values, where two separate setters would walk the subtree twice.
void SceneObject::SetPose(Vec2 world, float worldDegrees) {
    m_localPosition = m_parent ? m_parent->WorldToLocal(world) : world;
    m_localRotation = worldDegrees - (m_parent ? m_parent->Rotation() : 0.0f);
    TouchTransform();
}

// The sine and cosine are kept until the bits of the angle change. This cache checks itself, so
// Stamp need not clear it and moving an object without turning it costs no trigonometry.
Vec2 SceneObject::Turned(Vec2 v) const {
    const uint32_t bits = Bits(m_localRotation);
    if (!m_turn.known || m_turn.rotationBits != bits) {
        const float r = m_localRotation * 3.14159265358979f / 180.0f;
        m_turn = {true, bits, std::cos(r), std::sin(r)};
    }
    return {m_turn.cos * v.x - m_turn.sin * v.y, m_turn.sin * v.x + m_turn.cos * v.y};
}

// Has its own cache for the negated angle, so alternating between the two directions does not
// recompute either.
Vec2 SceneObject::TurnedBack(Vec2 v) const {
    const uint32_t bits = Bits(m_localRotation);
    if (!m_turnBack.known || m_turnBack.rotationBits != bits) {
        const float r = -m_localRotation * 3.14159265358979f / 180.0f;
        m_turnBack = {true, bits, std::cos(r), std::sin(r)};
    }
    return {m_turnBack.cos * v.x - m_turnBack.sin * v.y,
            m_turnBack.sin * v.x + m_turnBack.cos * v.y};
}

// Multiplies axis by axis and ignores rotation. Under a parent scaled (2, 1), a child turned by 90
// reports 2 for x, although its x axis lies along the parent's unscaled y.
Vec2 SceneObject::LossyScale() const {
    if (!(m_cached & kWorldScale)) {
        Vec2 scale{1.0f, 1.0f};
        for (const SceneObject* o = this; o; o = o->m_parent)
            scale = scale.Scaled(o->m_localScale);
        m_worldScale = scale;
        m_cached |= kWorldScale;
    }
    return m_worldScale;
}

void SceneObject::TouchTransform() {
    Stamp(++g_transformStamp);
}

// Visits every descendant, because their cached world values depend on this object; the cost of a
// transform setter grows with the subtree.
void SceneObject::Stamp(unsigned long long version) {
    m_transformVersion = version;
    if (m_watched)
        g_watchedStamp = version;
    m_cached = 0;
    for (auto& child : m_children)
        child->Stamp(version);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type,
                               uint16_t calls) {
    Component& ref = *component;
    ref.m_object = this;
    ref.m_type = type ? type : TypeRegistry::Get().Find(typeid(ref));
    ref.m_calls = calls;
    m_components.push_back(std::move(component));
    m_engine.SceneChanged();
    if (calls & ComponentCalls::kReports)
        m_reportsStamp = ++g_reportsVersion;
    // On an inactive object no callback runs yet; EnableComponents performs these steps at the
    // first activation.
    if (ActiveInHierarchy()) {
        ref.m_created = true;
        m_engine.Guard(ref, "OnCreate", [&ref] { ref.OnCreate(); });
        // OnCreate may have switched the object off, or off and on again, in which case the
        // component is already active and must not be enabled twice.
        if (ref.m_enabled && !ref.m_active && ActiveInHierarchy()) {
            ref.m_active = true;
            m_engine.Guard(ref, "OnEnable", [&ref] { ref.OnEnable(); });
            m_engine.QueueStart(ref);
        }
    }
    return ref;
}

Component* SceneObject::GetComponent(const std::string& typeName) const {
    for (auto& c : m_components)
        if (c->TypeName() == typeName)
            return c.get();
    return nullptr;
}

// Marks the whole subtree at once and leaves the removal to the engine's queue. A repeated call
// returns early, so the object is queued only once.
void SceneObject::Destroy() {
    if (m_destroyPending)
        return;
    m_destroyPending = true;
    FollowDestroyed(true);
    m_engine.QueueDestroy(*this);
    m_engine.SceneChanged();
}

bool SceneObject::IsDestroyed() const {
    return m_destroyedInHierarchy;
}

void SceneObject::KeepAcrossLoads() {
    // A parent owns its children, so a child left in place would be deleted along with its parent;
    // it becomes a root before it is marked.
    if (m_parent)
        SetParent(nullptr);
    m_keep = true;
    m_engine.SceneChanged(); // kept roots come last in scene order
}

} // namespace gp
