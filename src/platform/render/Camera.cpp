/*
 * Converts between game view pixels, whose y grows downwards, and world units, whose y grows
 * upwards, and works out the shake of the drawn view. Shake only stores its start, length and
 * reach; JoltNow derives the jolt from the game time, so nothing is updated per frame.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(Camera) {
    type.Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("background", &Camera::background);
}

Camera* Camera::Main(const Engine& engine) {
    SceneObject* object = engine.FindWithTag("MainCamera");
    return object ? object->GetComponent<Camera>() : nullptr;
}

// A size of 20 on a 1600 x 800 view gives 40. The view's height must not be zero.
float Camera::HalfWidth() const {
    const Vec2 screen = GetEngine().GetInput().screenSize;
    return orthographicSize * screen.x / screen.y;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2 size = GetEngine().GetInput().screenSize;
    const Vec2 centre = Object().Position();
    // In that view, centred on (0, 0), pixel (1200, 200) is world point (20, 10);
    // WorldToScreenPoint turns it back.
    return {centre.x + (screen.x / size.x - 0.5f) * 2.0f * HalfWidth(),
            centre.y + (0.5f - screen.y / size.y) * 2.0f * orthographicSize};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const Vec2 size = GetEngine().GetInput().screenSize;
    const Vec2 offset = world - Object().Position();
    return {(offset.x / (2.0f * HalfWidth()) + 0.5f) * size.x,
            (0.5f - offset.y / (2.0f * orthographicSize)) * size.y};
}

void Camera::SetPosition(Vec3 position) {
    Object().SetPosition({position.x, position.y});
    depth = position.z;
}

void Camera::Shake(float reach, double seconds) {
    // A new shake replaces a running one.
    m_shakeStart = GetEngine().GetTime().time;
    m_shakeSeconds = seconds;
    m_shakeReach = std::max(0.0f, reach);
}

Camera::Jolt Camera::JoltNow() const {
    const double t = GetEngine().GetTime().time - m_shakeStart;
    // The first test also keeps the division below from a zero length.
    if (m_shakeSeconds <= 0.0 || t < 0.0 || t >= m_shakeSeconds)
        return {};
    const auto fade = static_cast<float>(1.0 - t / m_shakeSeconds);
    const float zoom = 1.0f + m_shakeReach * fade;
    // A zoomed view leaves this share of each half of the view to move in without uncovering.
    const float room = 1.0f - 1.0f / zoom;
    const auto phase = static_cast<float>(t) * 6.2831853f;
    // At zoom 1.25 the room is 0.2: a half width of 40 shows 32 and may shift by 8.
    return {zoom, Vec2{HalfWidth() * std::sin(phase * 19.0f),
                       orthographicSize * std::cos(phase * 13.0f)} *
                      room};
}

Vec3 Camera::Position3() const {
    const Vec2 p = Object().Position();
    return {p.x, p.y, depth};
}

} // namespace gp
