#pragma once

#include "platform/core/Component.h"

namespace gp {

template <class T> class TypeBuilder;

/// Shakes the main camera's drawn view when its object becomes active (a blast, say): for
/// `seconds` of game time the view jolts inwards by up to `reach` of its size, fading out.
class CameraShake : public Component {
public:
    float reach = 0.03f;
    float seconds = 0.35f;

    void OnEnable() override;

    /// Registers the authored fields.
    static void Describe(TypeBuilder<CameraShake>& type);
};

} // namespace gp
