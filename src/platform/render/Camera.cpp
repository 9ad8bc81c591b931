#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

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

float Camera::HalfWidth() const {
    const Vec2 screen = GetEngine().GetInput().screenSize;
    return orthographicSize * screen.x / screen.y;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2 size = GetEngine().GetInput().screenSize;
    const Vec2 centre = Object().Position();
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

Vec3 Camera::Position3() const {
    const Vec2 p = Object().Position();
    return {p.x, p.y, depth};
}

} // namespace gp
