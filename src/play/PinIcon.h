#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

class keyTrigger;
template <class T> class TypeBuilder;

/// The sign of a pin's kind on its head, so pins read apart without their colours: a go mark
/// on an action pin, an arrow on a slide pin. Sits on a child of the pin's head with the sign's
/// sprite. The sign stands upright, or with `alongSlide` points the way the pin's next tap
/// slides it: out along its slide, then back.
class PinIcon : public Component {
public:
    /// Points along the pin's slide instead of standing upright.
    bool alongSlide = false;

    /// Takes the pin's tap handling and turns the sign.
    void OnStart() override;
    /// Turns a sliding sign round when its pin has slid out or back.
    void OnUpdate() override;

    /// Registers the authored field.
    static void Describe(TypeBuilder<PinIcon>& type);

private:
    void Turn();

    Handle<keyTrigger> m_key;
    bool m_out = false;
};

} // namespace gp
