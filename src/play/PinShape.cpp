/*
 * Turns one authored length into the sizes and places of a pin's parts when the component is
 * created; a missing child or component stops it with a ContentError naming the object's path.
 */
#include "play/PinShape.h"

#include "platform/core/ContentError.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace gp {

namespace {
constexpr float kThickness = 0.5f;
// From the shaft's end to the centre of the head's ring, so the ring just meets the shaft.
constexpr float kHeadReach = 0.45f;

SceneObject& Part(const SceneObject& pin, const char* name) {
    SceneObject* part = pin.FindChild(name);
    if (!part)
        throw ContentError("\"" + pin.Path() + "\": a pin needs a child \"" + name + "\"");
    return *part;
}

template <class T> T& PartComponent(SceneObject& part, const char* type) {
    T* component = part.GetComponent<T>();
    if (!component)
        throw ContentError("\"" + part.Path() + "\": a pin's part needs a " + type);
    return *component;
}
} // namespace

void PinShape::OnCreate() {
    SceneObject& pin = Object();
    PartComponent<BoxCollider2D>(pin, "BoxCollider2D").SetSize({kThickness, length});
    PartComponent<SpriteRenderer>(Part(pin, "Bar"), "SpriteRenderer").size = {length, kThickness};
    // Half the shaft plus the ring's reach, downwards: a length of 6 gives y = -(3 + 0.45) =
    // -3.45.
    const Vec2 end{0.0f, -(length / 2.0f + kHeadReach)};
    Part(pin, "Head").SetLocalPosition(end);
    // Head and tap area share one point in the pin's local space, so both follow when keyTrigger
    // moves the body.
    Part(pin, "TapArea").SetLocalPosition(end);
}

void PinShape::Describe(TypeBuilder<PinShape>& type) {
    type.Field("length", &PinShape::length);
}

GIFTPIN_COMPONENT(PinShape) {
    PinShape::Describe(type);
}

} // namespace gp
