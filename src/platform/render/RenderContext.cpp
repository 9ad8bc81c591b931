#include "platform/render/RenderContext.h"

#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace gp {

Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Rect Letterbox(int outputWidth, int outputHeight, Vec2 view) {
    const float scale = std::min(static_cast<float>(outputWidth) / view.x,
                                 static_cast<float>(outputHeight) / view.y);
    const int w = std::min(outputWidth, static_cast<int>(std::lround(view.x * scale)));
    const int h = std::min(outputHeight, static_cast<int>(std::lround(view.y * scale)));
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

SDL_FPoint RenderContext::WorldToPixel(Vec2 world) const {
    const Vec2 screen = camera->WorldToScreenPoint(world - jolt.offset);
    const Vec2 centre = viewSize * 0.5f;
    const Vec2 jolted = centre + (screen - centre) * jolt.zoom;
    return {jolted.x * scale, jolted.y * scale};
}

float RenderContext::PixelsPerUnit() const {
    return viewSize.y * scale * jolt.zoom / (2.0f * camera->orthographicSize);
}

void RenderContext::DrawSprite(const std::string& sprite, const SDL_FRect& box, double degrees,
                               SDL_RendererFlip flip, Color tint, float rasterWidth) const {
    if (tint.a <= 0.0f || box.w < 0.5f || box.h < 0.5f)
        return;
    const float raster = rasterWidth > 0.0f ? rasterWidth / box.w : 1.0f;
    const SpriteTextures::Texture texture = sprites->Get(sprite, box.w * raster, box.h * raster);
    if (!texture.texture)
        return;
    SDL_SetTextureColorMod(texture.texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(texture.texture, ToByte(tint.a));
    // A turned box uncovers corners, so only an upright opaque sprite may skip blending.
    const bool upright = degrees == 0.0;
    SDL_SetTextureBlendMode(texture.texture, upright && texture.opaque && tint.a >= 1.0f
                                                 ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND);
    if (upright && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl, texture.texture, nullptr, &box);
    else
        SDL_RenderCopyExF(sdl, texture.texture, nullptr, &box, degrees, nullptr, flip);
}

} // namespace gp
