#pragma once

#include "platform/physics/Collider2D.h"

namespace gp {

/// A circle collider: `radius` in object units (scaled by the larger of the object's two
/// scales), centred on the object's origin plus `offset`.
class CircleCollider2D : public Collider2D {
public:
    /// Registers the authored fields: isTrigger, friction, bounciness, offset, radius.
    static void Describe(TypeBuilder<CircleCollider2D>& type);

    float Radius() const { return m_radius; }
    /// Throws ContentError when the radius would be below kMinimumSize or is not finite.
    void SetRadius(float radius);

protected:
    ColliderShape MakeShape(Vec2 centre, Vec2 absScale, float angle) const override;
    void CheckSize(Vec2 absScale) const override;

private:
    float m_radius = 0.5f;
};

} // namespace gp
