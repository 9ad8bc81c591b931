#include "play/PinIcon.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "play/keyTrigger.h"

#include <cmath>

namespace gp {

namespace {
constexpr float kDegrees = 180.0f / 3.14159265f;
} // namespace

void PinIcon::OnStart() {
    m_key = keyTrigger::OfHeadPart(Object());
    Turn();
}

void PinIcon::OnUpdate() {
    const keyTrigger* key = m_key.Get();
    if (alongSlide && key && key->IsOut() != m_out)
        Turn();
}

void PinIcon::Turn() {
    const keyTrigger* key = m_key.Get();
    m_out = key && key->IsOut();
    // The sprite's arrow points along +x; a pin that is out slides back the other way.
    float angle = 0.0f;
    if (alongSlide && key)
        angle =
            std::atan2(key->_MoveOffset.y, key->_MoveOffset.x) * kDegrees + (m_out ? 180.0f : 0.0f);
    // Turned against the pin's body, not its head, so a wobbling head never leaves it askew.
    const SceneObject* head = Object().Parent();
    const SceneObject* body = head ? head->Parent() : nullptr;
    Object().SetLocalRotation(angle - (body ? body->Rotation() : 0.0f));
}

void PinIcon::Describe(TypeBuilder<PinIcon>& type) {
    type.Field("alongSlide", &PinIcon::alongSlide);
}

GIFTPIN_COMPONENT(PinIcon) {
    PinIcon::Describe(type);
}

} // namespace gp
