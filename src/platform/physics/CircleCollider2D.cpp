/*
 * Supplies the circle-specific parts of a collider: its authored radius, the shape built from it
 * and the check of its scaled size.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(CircleCollider2D) {
    CircleCollider2D::Describe(type);
}

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& type) {
    DescribeCollider(type);
    type.Field("radius", &CircleCollider2D::m_radius);
}

void CircleCollider2D::SetRadius(float radius) {
    ChangeShape(m_radius, radius);
}

// The angle goes unused, as turning a circle about its centre changes nothing.
ColliderShape CircleCollider2D::MakeShape(Vec2 centre, Vec2 absScale, float) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Circle;
    shape.centre = centre;
    // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at scale (2,
    // 3) gives 1.5.
    shape.radius = m_radius * std::max(absScale.x, absScale.y);
    return shape;
}

void CircleCollider2D::CheckSize(Vec2 absScale) const {
    // Must match the radius MakeShape computes; its square must be finite too, which rules out
    // 1e20.
    const float scaled = m_radius * std::max(absScale.x, absScale.y);
    // NaN fails every comparison, so the test is written to pass only good sizes.
    if (scaled >= kMinimumSize && std::isfinite(scaled * scaled))
        return;
    std::string found = Text(m_radius);
    if (absScale != Vec2{1.0f, 1.0f})
        found += " (" + Text(scaled) + " at its object's scale)";
    Fail(".radius is " + found + "; expected at least " + Text(kMinimumSize) + " world units");
}

} // namespace gp
