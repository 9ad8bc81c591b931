#pragma once

#include "platform/core/Component.h"

namespace gp {

template <class T> class TypeBuilder;

/// A padlock drawn upright on a dependent pin's head while the level's pins are locked, so that a
/// player sees which pins wait for a key before tapping them. Sits on a child of the pin's head,
/// beside its own sprite renderer.
class PinLockBadge : public Component {
public:
    /// Shows the padlock exactly while the pin is dependent and the level is locked.
    void OnUpdate() override;

    /// Registers the type for content.
    static void Describe(TypeBuilder<PinLockBadge>& type);
};

} // namespace gp
