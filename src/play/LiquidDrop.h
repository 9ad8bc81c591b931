#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <string>

namespace gp {

class LiquidBlob;
class Rigidbody2D;
class SceneObject;
template <class T> class TypeBuilder;

/// A drop of lava or water in flight, on the blob's root next to its body. Drops let go
/// together break apart as liquid does instead of falling as one slab: each has a little air
/// drag of its own, and when it starts to fall after resting (its pin pulled from under it) it is
/// pushed a little sideways and down, each its own way. When it lands from a fall, its "Splash"
/// child (a particle burst) starts again where the drop is and `splashSound` plays, unless that
/// sound is still sounding from another drop. All this only while the blob's look (its first
/// child's LiquidBlob) draws it as liquid: lava cooled into rock falls and lands as rock. Each
/// drop's share of the spread is fixed by where it starts, so a level plays the same every time.
class LiquidDrop : public Component {
public:
    /// The registry's sound of a landing; empty for none.
    std::string splashSound;
    /// Up to how fast, in units a second, a drop that starts to fall is pushed aside.
    float spread = 0.0f;
    /// Up to how much air drag each drop has on top of its body's own.
    float dragSpread = 0.0f;

    /// Takes the body, the look and the splash, and gives the body its drag.
    void OnStart() override;
    /// Follows the fall: spreads a drop let go and splashes on landing.
    void OnUpdate() override;

    /// Registers the authored fields.
    static void Describe(TypeBuilder<LiquidDrop>& type);

private:
    bool Liquid() const;
    /// This drop's share, 0 to 1, of the spread on channel `salt`.
    float Share(uint32_t salt) const;
    void Release(Rigidbody2D& body);
    void Splash();

    Handle<Rigidbody2D> m_body;
    Handle<LiquidBlob> m_look;
    Handle<SceneObject> m_splash;
    /// The fastest downward speed since the drop last landed or slowed.
    float m_fall = 0.0f;
    /// How long it has been falling.
    float m_fallSeconds = 0.0f;
    /// How long it has been at rest since it last fell.
    float m_restSeconds = 0.0f;
    /// Where it started, which fixes its shares of the spread.
    uint32_t m_key = 0;
    /// Times it has been let go; each time it is pushed another way.
    uint32_t m_releases = 0;
};

} // namespace gp
