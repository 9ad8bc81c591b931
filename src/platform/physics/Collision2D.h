#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace gp {

class Collider2D;
class Rigidbody2D;
class SceneObject;

/// One point of a contact, as the receiver of a report sees it.
struct ContactPoint2D {
    Vec2 point;  ///< world position
    Vec2 normal; ///< unit vector pointing away from the other collider, towards the receiver
};

/// A contact report: what touched the receiver and where. Valid only during the call that
/// receives it.
struct Collision2D {
    Collider2D* collider = nullptr;      ///< the other collider
    Collider2D* otherCollider = nullptr; ///< the receiver's own collider
    SceneObject& gameObject;             ///< the other collider's object
    SceneObject& object;                 ///< the same object as gameObject
    Rigidbody2D* rigidbody = nullptr;    ///< the other collider's body; null for a static one
    Vec2 relativeVelocity;               ///< the other's linear velocity minus the receiver's
    /// Up to two points; an end report has those of the last step in which the pair touched.
    std::vector<ContactPoint2D> contacts;
};

} // namespace gp
