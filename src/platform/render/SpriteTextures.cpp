#include "platform/render/SpriteTextures.h"

#include "platform/core/Log.h"
#include "platform/render/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
constexpr float kStepsPerOctave = 8.0f;
constexpr int kMinWidth = 4;
constexpr int kMaxWidth = 4096;

bool IsOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask)
        return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return false;
    bool opaque = true;
    const auto* row = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h && opaque; ++y, row += rgba->pitch)
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    SDL_FreeSurface(rgba);
    return opaque;
}
} // namespace

SpriteTextures::~SpriteTextures() {
    for (auto& [name, sizes] : m_textures)
        for (auto& [width, texture] : sizes)
            if (texture.texture)
                SDL_DestroyTexture(texture.texture);
}

int SpriteTextures::StepWidth(float pixels) {
    if (!(pixels > kMinWidth))
        return kMinWidth;
    const float step = std::ceil(std::log2(pixels) * kStepsPerOctave - 1e-4f);
    const long width = std::lround(std::exp2(step / kStepsPerOctave));
    return static_cast<int>(std::clamp<long>(width, kMinWidth, kMaxWidth));
}

SpriteTextures::Texture SpriteTextures::Get(const std::string& sprite, float width, float height) {
    const SpriteLibrary::Source* source = SpriteLibrary::Find(sprite);
    if (!source) {
        if (m_missing.insert(sprite).second)
            Log::Warning("sprite \"" + sprite + "\" not found in " +
                         SpriteLibrary::Directory().string() + " (expected " + sprite + ".svg or " +
                         sprite + ".png)");
        return {};
    }
    // A bitmap has one size; an SVG is rasterised wide enough to cover the box at its aspect.
    int raster = 0;
    if (source->svg) {
        const float aspect = source->aspect > 0.0f ? source->aspect : 1.0f;
        raster = StepWidth(std::max(width, height * aspect));
    }
    auto& sizes = m_textures[sprite];
    auto found = sizes.find(raster);
    if (found == sizes.end())
        found = sizes.emplace(raster, Make(sprite, raster)).first;
    return found->second;
}

SpriteTextures::Texture SpriteTextures::Make(const std::string& sprite, int width) {
    const SpriteLibrary::Source& source = *SpriteLibrary::Find(sprite);
    SDL_RWops* bytes =
        SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* surface =
        source.svg ? IMG_LoadSizedSVG_RW(bytes, width, 0) : IMG_Load_RW(bytes, 0);
    SDL_RWclose(bytes);
    if (!surface) {
        if (m_missing.insert(sprite).second)
            Log::Warning("sprite \"" + sprite + "\" could not be read: " + IMG_GetError());
        return {};
    }
    Texture texture{SDL_CreateTextureFromSurface(m_renderer, surface), IsOpaque(surface)};
    SDL_FreeSurface(surface);
    if (texture.texture) {
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace gp
