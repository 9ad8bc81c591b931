/*
 * Supplies the box-specific parts of a collider: its authored size, the shape built from that size
 * and the object's scale, and the check that the scaled sides are usable.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/core/TypeRegistry.h"

#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(BoxCollider2D) {
    BoxCollider2D::Describe(type);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& type) {
    DescribeCollider(type);
    type.Field("size", &BoxCollider2D::m_size);
}

void BoxCollider2D::SetSize(Vec2 size) {
    ChangeShape(m_size, size);
}

ColliderShape BoxCollider2D::MakeShape(Vec2 centre, Vec2 absScale, float angle) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.centre = centre;
    // Each side scales by its own axis: size (2, 1) at scale (3, 2) gives half sides (3, 1).
    shape.halfSize = m_size.Scaled(absScale) * 0.5f;
    shape.angle = angle;
    return shape;
}

void BoxCollider2D::CheckSize(Vec2 absScale) const {
    // The sides are judged after scaling; their product is tested too, as two finite sides can
    // still overflow when multiplied.
    const Vec2 scaled = m_size.Scaled(absScale);
    // NaN fails every comparison, so the test is written to pass only good sizes.
    if (scaled.x >= kMinimumSize && scaled.y >= kMinimumSize && std::isfinite(scaled.x * scaled.y))
        return;
    std::string found = Text(m_size);
    if (absScale != Vec2{1.0f, 1.0f})
        found += " (" + Text(scaled) + " at its object's scale)";
    Fail(".size is " + found + "; expected each side to be at least " + Text(kMinimumSize) +
         " world units");
}

} // namespace gp
