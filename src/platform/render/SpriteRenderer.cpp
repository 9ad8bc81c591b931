/*
 * Turns an object's transform and its sprite's authored size into an upright pixel box plus
 * mirroring, then hands these to the sprite textures. Drawing, readying and the cover test share
 * one placement step, so they agree on the box while object and view stay put. Nothing is kept
 * between calls.
 */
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

namespace {
/// The sprite's box in output pixels (relative to the view) and how it is mirrored.
struct Placement {
    SDL_FRect box;
    SDL_RendererFlip flip;
};

Placement Place(const SpriteRenderer& sprite, const RenderContext& context) {
    const SceneObject& object = sprite.Object();
    const Vec2 scale = object.LossyScale();
    const float unit = context.PixelsPerUnit();
    const float w = std::abs(sprite.size.x * scale.x) * unit;
    const float h = std::abs(sprite.size.y * scale.y) * unit;
    const SDL_FPoint centre = context.WorldToPixel(object.Position());
    // The box takes absolute sizes, so the signs survive only here. flipX toggles the result: a
    // scale.x of -1 with flipX set gives true != true, and the sprite is drawn unmirrored.
    const bool mirrorX = (scale.x * sprite.size.x < 0.0f) != sprite.flipX;
    const bool mirrorY = scale.y * sprite.size.y < 0.0f;
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    return {{centre.x - w / 2.0f, centre.y - h / 2.0f, w, h}, static_cast<SDL_RendererFlip>(flip)};
}
} // namespace

void SpriteRenderer::Draw(const RenderContext& context) const {
    if (sprite.empty())
        return;
    const Placement placement = Place(*this, context);
    // World angles turn counter-clockwise with y up; the screen's y points down.
    context.DrawSprite(sprite, placement.box, -Object().Rotation(), placement.flip, color);
}

void SpriteRenderer::Prepare(const RenderContext& context) const {
    if (sprite.empty())
        return;
    // Only the extent is passed on: textures are chosen by width and height, wherever the sprite
    // lies.
    const SDL_FRect box = Place(*this, context).box;
    context.sprites->Prepare(sprite, box.w, box.h);
}

bool SpriteRenderer::CoversView(const RenderContext& context) const {
    if (sprite.empty() || color.a < 1.0f || Object().Rotation() != 0.0f)
        return false;
    const SDL_FRect box = Place(*this, context).box;
    const auto w = static_cast<float>(context.viewport.w),
               h = static_cast<float>(context.viewport.h);
    // Opacity comes last because Get may rasterise and marks the texture used. In a view 800 wide,
    // a box from -10 with width 805 ends at 795 and never gets that far.
    return box.x <= 0.0f && box.y <= 0.0f && box.x + box.w >= w && box.y + box.h >= h &&
           context.sprites->Get(sprite, box.w, box.h).opaque;
}

} // namespace gp
