/*
 * Maps world points to output pixels and turns sprites and fills into SDL copies. DrawSprite
 * fetches a texture for the box, picks the blend mode and pixel position, then either hands over
 * to DrawTurned or crops with VisiblePart; both ways end in Put, which records the copy or draws
 * it. DrawFill goes straight to SDL and is never recorded. WorldToPixel and PixelsPerUnit read the
 * camera without a check, so they need a context that has one.
 */
#include "platform/render/RenderContext.h"

#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
/// The texels of a texture stretched over `box` that the view shows, and the box they cover,
/// for a box that overhangs the view: the software renderer would scale all of it, however
/// little shows. False when none of it shows.
bool VisiblePart(const SDL_FRect& box, int textureW, int textureH, const SDL_Rect& view,
                 SDL_Rect& source, SDL_FRect& target) {
    // The size of one texel in output pixels. For a box at x -100, 400 wide, with a 100 texel
    // texture in a view 200 wide, it is 4: texels 25 to 75 show, and the target runs from 0 to
    // 200.
    const float texelW = box.w / static_cast<float>(textureW);
    const float texelH = box.h / static_cast<float>(textureH);
    // The first texel is rounded down and the end rounded up, so texels cut by the view's edge are
    // kept whole.
    const auto first = [](float from, float texel, int size) {
        return std::clamp(static_cast<int>(std::floor(-from / texel)), 0, size);
    };
    const auto end = [](float from, float texel, float extent, int size) {
        return std::clamp(static_cast<int>(std::ceil((extent - from) / texel)), 0, size);
    };
    const int x0 = first(box.x, texelW, textureW);
    const int y0 = first(box.y, texelH, textureH);
    const int x1 = end(box.x, texelW, static_cast<float>(view.w), textureW);
    const int y1 = end(box.y, texelH, static_cast<float>(view.h), textureH);
    // A box wholly outside the view has both ends clamped to the same texel, which leaves an empty
    // range.
    if (x0 >= x1 || y0 >= y1)
        return false;
    source = {x0, y0, x1 - x0, y1 - y0};
    target = {box.x + static_cast<float>(x0) * texelW, box.y + static_cast<float>(y0) * texelH,
              static_cast<float>(source.w) * texelW, static_cast<float>(source.h) * texelH};
    return true;
}
} // namespace

Uint8 ToByte(float channel) {
    // Clamping comes first, as a channel above 1 would otherwise wrap round in the byte.
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Rect Letterbox(int outputWidth, int outputHeight, Vec2 view) {
    // The tighter side sets the scale. A 540 x 960 view in a 1080 x 1080 output gets 1.125, so the
    // box is 608 x 1080 and starts at x 236. The min calls below keep rounding from exceeding the
    // output.
    const float scale = std::min(static_cast<float>(outputWidth) / view.x,
                                 static_cast<float>(outputHeight) / view.y);
    const int w = std::min(outputWidth, static_cast<int>(std::lround(view.x * scale)));
    const int h = std::min(outputHeight, static_cast<int>(std::lround(view.y * scale)));
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

SDL_FPoint RenderContext::WorldToPixel(Vec2 world) const {
    const Vec2 screen = camera->WorldToScreenPoint(world - jolt.offset);
    const Vec2 centre = viewSize * 0.5f;
    // The zoom works about the middle of the view, so a point shown there stays put.
    const Vec2 jolted = centre + (screen - centre) * jolt.zoom;
    return {jolted.x * scale, jolted.y * scale};
}

float RenderContext::PixelsPerUnit() const {
    // orthographicSize is half the view's height in world units: a 960 pixel view at scale 1, size
    // 5 and no zoom gives 96 pixels per unit.
    return viewSize.y * scale * jolt.zoom / (2.0f * camera->orthographicSize);
}

void RenderContext::DrawFill(const SDL_FRect& box, Color colour) const {
    if (colour.a <= 0.0f)
        return;
    const SDL_Color bytes{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), ToByte(colour.a)};
    // The edges are rounded rather than the width and height, so boxes that share an edge still
    // meet without a gap or an overlap.
    const float x0 = std::round(box.x), y0 = std::round(box.y);
    const float x1 = std::round(box.x + box.w), y1 = std::round(box.y + box.h);
    // Only a translucent fill covering at least one whole pixel asks for a texture; opaque and
    // thinner ones, or a null texture, take the plain rectangle below, which keeps the unrounded
    // box.
    SDL_Texture* fill =
        bytes.a < 255 && x1 > x0 && y1 > y0
            ? fills->Get(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), bytes)
            : nullptr;
    if (!fill) {
        SDL_SetRenderDrawColor(sdl, bytes.r, bytes.g, bytes.b, bytes.a);
        SDL_RenderFillRectF(sdl, &box);
        return;
    }
    SDL_SetTextureAlphaMod(fill, bytes.a);
    const SDL_FRect target{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopyF(sdl, fill, nullptr, &target);
}

void RenderContext::Put(const SpriteCopy& copy) const {
    // Recorded copies keep the order of the calls, which is their drawing order.
    if (recording)
        recording->push_back(copy);
    else
        copy.Draw(sdl);
}

void RenderContext::DrawTurned(const std::string& sprite, const SpriteTextures::Texture& texture,
                               const SDL_FRect& box, double degrees, SDL_RendererFlip flip,
                               SDL_Color mod, SDL_BlendMode blend) const {
    // A turned texture is asked for only when the upright one matches the box to within a pixel,
    // since it is copied below without scaling.
    const bool ownSize = std::abs(static_cast<float>(texture.width) - box.w) < 1.0f &&
                         std::abs(static_cast<float>(texture.height) - box.h) < 1.0f;
    const SpriteTextures::Texture turned =
        ownSize ? sprites->Turned(sprite, texture, degrees, flip) : SpriteTextures::Texture{};
    // Without a turned texture SDL turns the upright one during the copy, about the centre of the
    // box.
    if (!turned.texture) {
        Put({texture.texture,
             texture.serial,
             {0, 0, texture.width, texture.height},
             box,
             degrees,
             flip,
             true,
             mod,
             blend});
        return;
    }
    const auto w = static_cast<float>(turned.width), h = static_cast<float>(turned.height);
    // The turned texture has its own size and shares the box's centre: one of 20 x 40 for a 40 x
    // 20 box at (10, 10) lands at (20, 0). Turn and flip are already in its pixels, so the copy
    // carries neither, and it blends because turning uncovers corners.
    const SDL_FRect target{std::round(box.x + (box.w - w) / 2.0f),
                           std::round(box.y + (box.h - h) / 2.0f), w, h};
    Put({turned.texture,
         turned.serial,
         {0, 0, turned.width, turned.height},
         target,
         0.0,
         SDL_FLIP_NONE,
         false,
         mod,
         SDL_BLENDMODE_BLEND});
}

void RenderContext::DrawSprite(const std::string& sprite, const SDL_FRect& box, double degrees,
                               SDL_RendererFlip flip, Color tint) const {
    // Invisible tints and boxes under half a pixel leave before a texture is requested.
    if (tint.a <= 0.0f || box.w < 0.5f || box.h < 0.5f)
        return;
    // The texture may differ in size from the box, so the code below checks its real size before
    // treating it as exact.
    const SpriteTextures::Texture texture = sprites->Get(sprite, box.w, box.h);
    if (!texture.texture)
        return;
    // A round sprite turned or mirrored looks as it does upright, where it draws far faster.
    if (texture.round) {
        degrees = 0.0;
        flip = SDL_FLIP_NONE;
    }
    const SDL_Color mod{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
    // A turned box uncovers corners, so only an upright opaque sprite may skip blending.
    const bool upright = degrees == 0.0;
    const SDL_BlendMode blend =
        upright && texture.opaque && tint.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // A texture of the box's own size goes on whole pixels, where it is copied without scaling.
    SDL_FRect target = box;
    const auto w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const bool exact = std::abs(w - box.w) < 1.0f && std::abs(h - box.h) < 1.0f;
    if (exact)
        target = {std::round(box.x + (box.w - w) / 2.0f), std::round(box.y + (box.h - h) / 2.0f), w,
                  h};
    if (!upright || flip != SDL_FLIP_NONE) {
        DrawTurned(sprite, texture, target, degrees, flip, mod, blend);
        return;
    }
    const bool overhangs = box.x < 0.0f || box.y < 0.0f ||
                           box.x + box.w > static_cast<float>(viewport.w) ||
                           box.y + box.h > static_cast<float>(viewport.h);
    SDL_Rect source{0, 0, texture.width, texture.height};
    // Only a scaled sprite is cropped; one of the box's own size is copied whole, and SDL clips it
    // to the viewport.
    if (!exact && overhangs &&
        !VisiblePart(box, texture.width, texture.height, viewport, source, target))
        return;
    Put({texture.texture, texture.serial, source, target, 0.0, SDL_FLIP_NONE, false, mod, blend});
}

} // namespace gp
