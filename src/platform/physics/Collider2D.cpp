/*
 * Keeps the settings and geometry that box and circle colliders share, and notes for PhysicsWorld
 * what has to be rebuilt. Setters store the new value and then call MarkDirty, which gathers the
 * kinds of change as bits until the world takes them up. Shape queries go through ShapeIn, which
 * works the shape out afresh from the object's present transform, so they don't wait for the next
 * step. OnEnable sets the world pointer that OnDisable uses unchecked, so enabling has to come
 * first.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gp {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kShapeTolerance = 1e-6f;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= kShapeTolerance;
}

bool Near(Vec2 a, Vec2 b) {
    return Near(a.x, b.x) && Near(a.y, b.y);
}
} // namespace

float ColliderShape::Area() const {
    return kind == Kind::Box ? 4.0f * halfSize.x * halfSize.y : 3.14159265358979f * radius * radius;
}

bool ColliderShape::Differs(const ColliderShape& other) const {
    return kind != other.kind || !Near(centre, other.centre) || !Near(halfSize, other.halfSize) ||
           !Near(angle, other.angle) || !Near(radius, other.radius);
}

Bounds2D ColliderShape::Bounds() const {
    if (kind == Kind::Circle)
        return {centre, {radius, radius}};
    // Each half extent adds what both sides of the turned box reach along that axis. A half size
    // of 2 by 1 turned 90 degrees gives c = 0 and s = 1, so the extents are 1 by 2.
    const float c = std::fabs(std::cos(angle));
    const float s = std::fabs(std::sin(angle));
    return {centre, {c * halfSize.x + s * halfSize.y, s * halfSize.x + c * halfSize.y}};
}

bool ColliderShape::Contains(Vec2 point) const {
    const Vec2 offset = point - centre;
    if (kind == Kind::Circle)
        return offset.Dot(offset) <= radius * radius;
    const Vec2 local = offset.Rotated(-angle / kRadiansPerDegree);
    return std::fabs(local.x) <= halfSize.x && std::fabs(local.y) <= halfSize.y;
}

Collider2D::~Collider2D() {
    if (!m_world)
        return;
    if (m_listIndex != SIZE_MAX)
        m_world->RemoveCollider(*this, false);
    if (m_id)
        m_world->ReleaseColliderId(*this);
}

void Collider2D::OnEnable() {
    m_world = &PhysicsWorld::Of(GetEngine());
    m_world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    m_world->RemoveCollider(*this, true);
}

void Collider2D::SetTrigger(bool trigger) {
    m_isTrigger = trigger;
    MarkDirty(kAttach);
}

void Collider2D::SetFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0.0f)
        Fail(".friction is " + Text(friction) + "; expected a number of at least 0");
    m_friction = friction;
    MarkDirty(kMaterial);
}

void Collider2D::SetBounciness(float bounciness) {
    if (!std::isfinite(bounciness) || bounciness < 0.0f)
        Fail(".bounciness is " + Text(bounciness) + "; expected a number of at least 0");
    m_bounciness = bounciness;
    MarkDirty(kMaterial);
}

void Collider2D::SetOffset(Vec2 offset) {
    // ChangeShape runs the whole of Validate, so this can also throw for another bad field or for
    // the object's transform; the old offset is then put back.
    ChangeShape(m_offset, offset);
}

ColliderShape Collider2D::ShapeIn(const SceneObject* frame) const {
    const SceneObject& object = Object();
    const Vec2 scale = object.LossyScale();
    const Vec2 absScale{std::fabs(scale.x), std::fabs(scale.y)};
    // In the object's own frame its position and rotation cancel out. The offset takes the signed
    // scale, so a mirrored object mirrors it, while sizes take the absolute one: offset (0.5, 0)
    // under scale (-2, 1) lands at (-1, 0).
    if (frame == &object)
        return MakeShape(m_offset.Scaled(scale), absScale, 0.0f);
    Vec2 centre = object.LocalToWorld(m_offset);
    float degrees = object.Rotation();
    if (frame) {
        centre = (centre - frame->Position()).Rotated(-frame->Rotation());
        degrees -= frame->Rotation();
    }
    return MakeShape(centre, absScale, degrees * kRadiansPerDegree);
}

Bounds2D Collider2D::Bounds() const {
    return ShapeIn(nullptr).Bounds();
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    return ShapeIn(nullptr).Contains(world);
}

void Collider2D::Validate() const {
    if (!Finite(m_offset))
        Fail(".offset is not finite; expected two finite numbers");
    if (!std::isfinite(m_friction) || m_friction < 0.0f)
        Fail(".friction is " + Text(m_friction) + "; expected a number of at least 0");
    if (!std::isfinite(m_bounciness) || m_bounciness < 0.0f)
        Fail(".bounciness is " + Text(m_bounciness) + "; expected a number of at least 0");
    const SceneObject& object = Object();
    const Vec2 scale = object.LossyScale();
    if (!Finite(object.Position()) || !std::isfinite(object.Rotation()) || !Finite(scale))
        Fail(" cannot be simulated: its object's position, rotation or scale is not finite");
    CheckSize({std::fabs(scale.x), std::fabs(scale.y)});
}

void Collider2D::Fail(const std::string& what) const {
    throw ContentError(Object().Path() + ": " + TypeName() + what);
}

std::string Collider2D::Text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Collider2D::Text(Vec2 value) {
    return "[" + Text(value.x) + ", " + Text(value.y) + "]";
}

void Collider2D::ShapeChanged() {
    MarkDirty(kShape);
}

void Collider2D::MarkDirty(uint8_t what) {
    if (!m_world || m_listIndex == SIZE_MAX)
        return;
    // A collider with no bits set is not queued yet, so it joins once however many changes follow:
    // friction and then offset leave 4 | 2 = 6 and one entry. Whoever empties the queue must reset
    // the bits, or later changes would not be queued.
    if (!m_dirty)
        m_world->QueueDirty(*this);
    m_dirty |= what;
}

bool Collider2D::Ignores(const Collider2D& other) const {
    // The binary search needs the ids sorted. Just this collider's list is read, so a pair that
    // must ignore each other has to be listed on both sides.
    return !m_ignored.empty() && std::binary_search(m_ignored.begin(), m_ignored.end(), other.m_id);
}

} // namespace gp
