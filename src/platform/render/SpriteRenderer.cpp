#include "platform/render/SpriteRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderContext.h"

#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("size", &SpriteRenderer::size)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingLayer", &SpriteRenderer::sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX);
}

void SpriteRenderer::Draw(const RenderContext& context) const {
    if (sprite.empty())
        return;
    const SceneObject& object = Object();
    const Vec2 scale = object.LossyScale();
    const float unit = context.PixelsPerUnit();
    const float w = std::abs(size.x * scale.x) * unit;
    const float h = std::abs(size.y * scale.y) * unit;
    const SDL_FPoint centre = context.WorldToPixel(object.Position());
    const bool mirrorX = (scale.x * size.x < 0.0f) != flipX;
    const bool mirrorY = scale.y * size.y < 0.0f;
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    // World angles turn counter-clockwise with y up; the screen's y points down.
    context.DrawSprite(sprite, {centre.x - w / 2.0f, centre.y - h / 2.0f, w, h}, -object.Rotation(),
                       static_cast<SDL_RendererFlip>(flip), color);
}

} // namespace gp
