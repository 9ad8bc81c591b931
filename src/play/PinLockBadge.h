#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

class SpriteRenderer;
class keyTrigger;
template <class T> class TypeBuilder;

/// A padlock drawn upright on a dependent pin's head while the level's pins are locked, so that a
/// player sees which pins wait for a key before tapping them. Sits on a child of the pin's head,
/// beside its own sprite renderer.
class PinLockBadge : public Component {
public:
    /// Takes the padlock and the pin's tap handling, and stands the padlock upright: pins are
    /// moved, never turned, once the level runs.
    void OnStart() override;
    /// Shows the padlock exactly while the pin is dependent and the level is locked.
    void OnUpdate() override;

    /// Registers the type for content.
    static void Describe(TypeBuilder<PinLockBadge>& type);

private:
    Handle<SpriteRenderer> m_padlock;
    Handle<keyTrigger> m_key;
};

} // namespace gp
