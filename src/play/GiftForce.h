#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

class Rigidbody2D;
template <class T> class TypeBuilder;

/// Sits on a gift with a body of its own: the first time the gift is active it is thrown with a
/// random force and spin.
class GiftForce : public Component {
public:
    /// Throws the gift: a force of (-2..2, 0..3) during the next step, a spin of -0.3..0.3 at
    /// once.
    void OnCreate() override;

    /// Registers the type for content.
    static void Describe(TypeBuilder<GiftForce>& type);

private:
    Handle<Rigidbody2D> Gift;
};

} // namespace gp
