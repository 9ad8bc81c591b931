#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/ReportTargets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace gp {

class PhysicsWorld;
class Rigidbody2D;
template <class T> class TypeBuilder;

/// An axis-aligned box in world units: its centre and half its size.
struct Bounds2D {
    Vec2 centre;
    Vec2 extents;
};

/// A collider's shape in one frame (a body's, the object's own, or the world): a box with its
/// half size and turn, or a circle with its radius.
struct ColliderShape {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 centre;
    Vec2 halfSize;       ///< box only
    float angle = 0.0f;  ///< box only, radians relative to the frame
    float radius = 0.0f; ///< circle only

    float Area() const;
    /// Whether the two differ by more than rounding.
    bool Differs(const ColliderShape& other) const;
    /// The axis-aligned box around the shape.
    Bounds2D Bounds() const;
    /// Whether the point lies inside the shape (edges count).
    bool Contains(Vec2 point) const;
};

/// Base of the box and circle colliders. A collider belongs to the body of the nearest
/// Rigidbody2D on its object or a parent; without one it is static and follows its object's
/// transform. Its object's layer and the world's collision matrix decide what it meets; the
/// object's scale scales its shape. Changes take effect at the next physics step.
class Collider2D : public Component {
public:
    /// Smallest side of a box and smallest radius of a circle, in world units after scaling.
    static constexpr float kMinimumSize = 0.001f;

    ~Collider2D() override;

    /// Whether the collider is a trigger (authored "isTrigger").
    bool IsTrigger() const { return m_isTrigger; }
    /// A trigger reports overlaps and does not push; changing it ends the collider's contacts.
    void SetTrigger(bool trigger);
    /// Sliding friction, 0.4 to begin with; Box2D mixes two as the root of their product.
    float Friction() const { return m_friction; }
    /// Throws ContentError unless the friction is a finite number of at least 0.
    void SetFriction(float friction);
    /// Restitution, 0 to begin with; Box2D takes the larger of two.
    float Bounciness() const { return m_bounciness; }
    /// Throws ContentError unless the bounciness is a finite number of at least 0.
    void SetBounciness(float bounciness);
    /// Where the shape sits on its object, in object units.
    Vec2 Offset() const { return m_offset; }
    /// Moves the shape within its object (object units); throws ContentError when not finite.
    void SetOffset(Vec2 offset);

    /// The world box around the shape as its object stands now.
    Bounds2D Bounds() const;
    /// The centre of Bounds().
    Vec2 BoundsCentre() const { return Bounds().centre; }
    /// Whether the world point lies inside the shape as its object stands now (edges count).
    bool OverlapPoint(Vec2 world) const;
    /// The shape in the frame of `frame` (an ancestor or the object itself), or of the world
    /// when `frame` is null.
    ColliderShape ShapeIn(const SceneObject* frame) const;
    /// The Rigidbody2D whose body carries this collider; null while it is static.
    Rigidbody2D* AttachedRigidbody() const { return m_host; }
    /// Throws ContentError, naming the object path and the field, when the collider cannot be
    /// simulated: a size below kMinimumSize after scaling, a negative friction or bounciness,
    /// or a value (its object's transform included) that is not finite.
    void Validate() const;

    /// Joins the world: the collider takes part from the next step.
    void OnEnable() override;
    /// Leaves the world; its contacts end now, with end reports.
    void OnDisable() override;

protected:
    /// Registers the fields every collider has: isTrigger, friction, bounciness, offset.
    template <class T> static void DescribeCollider(TypeBuilder<T>& type);
    /// Changes a shape field: keeps `value` only when the shape stays valid.
    template <class V> void ChangeShape(V& field, V value);
    /// Throws ContentError: "<object path>: <type><what>".
    [[noreturn]] void Fail(const std::string& what) const;
    /// Numbers as content shows them: "0.25", "[1, 0.5]".
    static std::string Text(float value);
    static std::string Text(Vec2 value);
    /// The shape placed at `centre`, turned by `angle` (radians), scaled by `absScale`.
    virtual ColliderShape MakeShape(Vec2 centre, Vec2 absScale, float angle) const = 0;
    /// Throws ContentError when the size fields, scaled by `absScale`, cannot be simulated.
    virtual void CheckSize(Vec2 absScale) const = 0;
    /// Marks the shape for rebuilding at the next step.
    void ShapeChanged();

    bool m_isTrigger = false;
    float m_friction = 0.4f;
    float m_bounciness = 0.0f;
    Vec2 m_offset;

private:
    friend class PhysicsWorld;
    friend class ContactReports;
    friend class Rigidbody2D;

    enum Dirty : uint8_t { kAttach = 1, kShape = 2, kMaterial = 4 };
    void MarkDirty(uint8_t what);
    bool Ignores(const Collider2D& other) const;

    PhysicsWorld* m_world = nullptr;
    b2Fixture* m_fixture = nullptr;
    b2Body* m_ownBody = nullptr; // the static body of a collider without a Rigidbody2D
    Rigidbody2D* m_host = nullptr;
    uint64_t m_id = 0;
    unsigned long long m_seenVersion = 0;
    ColliderShape m_builtShape;
    int m_layer = 0;
    bool m_builtTrigger = false;
    bool m_shapeErrorLogged = false;
    uint8_t m_dirty = 0;
    size_t m_listIndex = SIZE_MAX;
    std::vector<uint64_t> m_ignored; // ids of colliders this one never meets, sorted
    ReportTargets m_reportTargets;
};

template <class T> void Collider2D::DescribeCollider(TypeBuilder<T>& type) {
    type.Field("isTrigger", static_cast<bool T::*>(&Collider2D::m_isTrigger))
        .Field("friction", static_cast<float T::*>(&Collider2D::m_friction))
        .Field("bounciness", static_cast<float T::*>(&Collider2D::m_bounciness))
        .Field("offset", static_cast<Vec2 T::*>(&Collider2D::m_offset));
}

template <class V> void Collider2D::ChangeShape(V& field, V value) {
    V previous = field;
    field = value;
    try {
        Validate();
    } catch (...) {
        field = previous;
        throw;
    }
    ShapeChanged();
}

} // namespace gp
