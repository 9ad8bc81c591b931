/*
 * Throws a gift once: creation looks up the body on the same object, draws a force and a spin from
 * the engine's random source and applies both.
 */
#include "play/GiftForce.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody2D.h"

namespace gp {

namespace {
constexpr float kThrowX = 2.0f;
constexpr float kThrowUpMost = 3.0f;
constexpr float kSpin = 0.3f;
} // namespace

void GiftForce::OnCreate() {
    Gift = GetComponent<Rigidbody2D>();
    Random& random = GetEngine().GetRandom();
    // Braces evaluate left to right, so x is drawn before y; the upward range starts at 0, never
    // down.
    const Vec2 force{random.Range(-kThrowX, kThrowX), random.Range(0.0f, kThrowUpMost)};
    const float spin = random.Range(-kSpin, kSpin);
    if (Rigidbody2D* gift = Gift.Get()) {
        gift->AddForce(force, ForceMode::Force);
        gift->AddTorque(spin, ForceMode::Impulse);
    }
}

void GiftForce::Describe(TypeBuilder<GiftForce>& type) {
    type.State("Gift", [](const GiftForce& g) { return static_cast<bool>(g.Gift); });
}

GIFTPIN_COMPONENT(GiftForce) {
    GiftForce::Describe(type);
}

} // namespace gp
