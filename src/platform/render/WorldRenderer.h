#pragma once

#include "platform/core/Component.h"

namespace gp {

struct RenderContext;

/// A component the renderer draws in the world: sprites, trails and tile maps. Drawn when
/// active and enabled, back to front by sorting layer, then sorting order, then scene order.
class WorldRenderer : public Component {
public:
    /// The index of its sorting layer in kSortingLayers.
    virtual int DrawLayer() const = 0;
    virtual int DrawOrder() const = 0;
    /// Draws it through the context's camera; called by Renderer::Draw only.
    virtual void Draw(const RenderContext& context) const = 0;
    /// Readies what a later draw will need while it is not drawn (switched off, or under an
    /// inactive object); called by Renderer::Draw only.
    virtual void Prepare(const RenderContext&) const {}
    /// Whether drawing it covers the whole view with opaque pixels (nothing behind shows).
    virtual bool CoversView(const RenderContext&) const { return false; }
    /// Whether all it draws goes through RenderContext::DrawSprite, which can record it.
    virtual bool DrawsOnlySprites() const { return false; }
};

} // namespace gp
