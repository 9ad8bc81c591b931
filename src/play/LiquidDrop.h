#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace gp {

class LiquidBlob;
class Rigidbody2D;
class SceneObject;
template <class T> class TypeBuilder;

/// A drop of lava or water in flight, on the blob's root next to its body. When it lands from a
/// fall, its "Splash" child (a particle burst) starts again where the drop is and `splashSound`
/// plays, unless that sound is still sounding from another drop. Only while the blob's look (its
/// first child's LiquidBlob) draws it as liquid: lava cooled into rock lands without a splash.
class LiquidDrop : public Component {
public:
    /// The registry's sound of a landing; empty for none.
    std::string splashSound;

    /// Takes the body, the look and the splash.
    void OnStart() override;
    /// Follows the fall and splashes on landing.
    void OnUpdate() override;

    /// Registers the authored field.
    static void Describe(TypeBuilder<LiquidDrop>& type);

private:
    bool Liquid() const;
    void Splash();

    Handle<Rigidbody2D> m_body;
    Handle<LiquidBlob> m_look;
    Handle<SceneObject> m_splash;
    /// The fastest downward speed since the drop last landed or slowed.
    float m_fall = 0.0f;
    /// How long it has been falling.
    float m_fallSeconds = 0.0f;
};

} // namespace gp
