#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gp {

/// An orthographic camera: it shows 2 x orthographicSize world units of height, centred on its
/// object's position, across the whole game view.
class Camera : public Component {
public:
    float orthographicSize = 20.0f;
    float depth = -10.0f; ///< the z of the camera's position; kept for the game's (x, y, z) moves
    Color background{0.05f, 0.07f, 0.16f, 1.0f};

    /// The camera on the first active object tagged "MainCamera"; nullptr if none.
    static Camera* Main(const Engine& engine);

    /// The world point under a point of the game view (pixels from the top-left).
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    /// Sets the position as (x, y, z): x and y move the object, z is the depth.
    void SetPosition(Vec3 position);
    Vec3 Position3() const;
    /// Half the visible width in world units, for the game view's aspect.
    float HalfWidth() const;

    /// How the drawn view is jolted now: a zoom of 1 or more about the view's centre, and an
    /// offset in world units small enough that the zoomed view still fills the whole view.
    struct Jolt {
        float zoom = 1.0f;
        Vec2 offset;
    };
    /// Shakes the drawn view for `seconds` of game time, zooming in by up to `reach` of its
    /// size and fading out. Only drawing sees it: the camera's place and taps stay as they are.
    void Shake(float reach, double seconds);
    Jolt JoltNow() const;

private:
    double m_shakeStart = 0.0;
    double m_shakeSeconds = 0.0;
    float m_shakeReach = 0.0f;
};

} // namespace gp
