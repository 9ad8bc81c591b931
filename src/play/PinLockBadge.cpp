/*
 * Switches a pin's padlock sprite on or off every frame, from the pin's own dependent flag and the
 * level-wide unlocked flag in Global.
 */
#include "play/PinLockBadge.h"

#include "levels/Global.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "play/keyTrigger.h"

namespace gp {

void PinLockBadge::OnStart() {
    m_padlock = GetComponent<SpriteRenderer>();
    m_key = keyTrigger::OfHeadPart(Object());
    Object().SetRotation(0.0f);
}

void PinLockBadge::OnUpdate() {
    SpriteRenderer* padlock = m_padlock.Get();
    if (!padlock)
        return;
    const keyTrigger* key = m_key.Get();
    const Global* global = Global::Instance.Get();
    // Read afresh each frame, so an unlock by any pin shows here; without a keyTrigger or Global
    // the padlock is hidden.
    padlock->SetEnabled(key && key->_isDependent && global && !global->_PinUnlocked);
}

void PinLockBadge::Describe(TypeBuilder<PinLockBadge>&) {}

GIFTPIN_COMPONENT(PinLockBadge) {
    PinLockBadge::Describe(type);
}

} // namespace gp
