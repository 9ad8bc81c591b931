#pragma once

#include "platform/core/Math.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/WorldRenderer.h"

#include <string>

namespace gp {

/// Draws one sprite (an SVG of content/sprites) centred on its object, `size` world units
/// across before the object's scale, turned with the object. A negative scale flips it, as does
/// flipX. Authored fields: sprite, size, color, sortingLayer, sortingOrder, flipX.
class SpriteRenderer : public WorldRenderer {
public:
    std::string sprite;    ///< file stem in content/sprites ("santa"); empty draws nothing
    Vec2 size{1.0f, 1.0f}; ///< world units at scale 1
    Color color;           ///< tint and alpha
    SortingLayer sortingLayer;
    int sortingOrder = 0;
    bool flipX = false;

    int DrawLayer() const override { return sortingLayer.Index(); }
    int DrawOrder() const override { return sortingOrder; }
    void Draw(const RenderContext& context) const override;
    void Prepare(const RenderContext& context) const override;
    bool CoversView(const RenderContext& context) const override;
    bool DrawsOnlySprites() const override { return true; }
};

} // namespace gp
