#pragma once

#include "platform/core/Component.h"

namespace gp {

template <class T> class TypeBuilder;

/// Lays out a pin of the pin prefabs from one authored length, so that a level says only how
/// long its pin is. The pin body's long axis is its own y: the shaft (its box collider and the
/// child "Bar", a sprite turned a quarter) runs from -length/2 to length/2, and the head
/// (child "Head") with the tap area (child "TapArea") sits just past the -y end, the end a pull
/// moves towards.
class PinShape : public Component {
public:
    /// The shaft's length in world units.
    float length = 6.0f;

    /// Sizes the collider and the bar, and places the head and the tap area.
    void OnCreate() override;

    /// Registers the authored field.
    static void Describe(TypeBuilder<PinShape>& type);
};

} // namespace gp
