#pragma once

#include "platform/physics/Collider2D.h"

namespace gp {

/// A rectangle collider: `size` in object units, centred on the object's origin plus `offset`,
/// turned with its object.
class BoxCollider2D : public Collider2D {
public:
    /// Registers the authored fields: isTrigger, friction, bounciness, offset, size.
    static void Describe(TypeBuilder<BoxCollider2D>& type);

    Vec2 Size() const { return m_size; }
    /// Throws ContentError when a side would be below kMinimumSize or is not finite.
    void SetSize(Vec2 size);

protected:
    ColliderShape MakeShape(Vec2 centre, Vec2 absScale, float angle) const override;
    void CheckSize(Vec2 absScale) const override;

private:
    Vec2 m_size{1.0f, 1.0f};
};

} // namespace gp
