#include "platform/render/SpriteTextures.h"

#include "platform/core/Log.h"
#include "platform/render/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gp {

namespace {
// A texture serves widths up to this ratio away from its own (filtering covers the difference).
constexpr float kNearRatio = 1.09f;
// A width asked for this many frames running gets a texture of its own.
constexpr int kSettleFrames = 3;
// A texture unused for this many frames is dropped.
constexpr long long kKeepFrames = 300;
constexpr int kMinWidth = 4;
constexpr int kMaxWidth = 4096;

/// SDL_image rounds some widths up by a pixel when it rasterises an SVG (15 comes out 16 wide)
/// and leaves that last column and row empty: stretched into its box, such a tile shows a line
/// of whatever lies behind it. Cuts the surface back to the size asked for, in place of `loaded`.
SDL_Surface* TrimRoundedUp(SDL_Surface* loaded, int width, float aspect) {
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / aspect)));
    if (!loaded || loaded->w <= width || loaded->w > width + 1 || loaded->h < height)
        return loaded;
    SDL_Surface* trimmed =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, loaded->format->format);
    if (!trimmed)
        return loaded;
    SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
    SDL_Rect part{0, 0, width, height};
    SDL_BlitSurface(loaded, &part, trimmed, nullptr);
    SDL_FreeSurface(loaded);
    return trimmed;
}

/// Whether every pixel of an ABGR8888 surface is fully covered.
bool IsOpaque(const SDL_Surface* surface) {
    const auto* row = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        const auto* pixels = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < surface->w; ++x)
            if (pixels[x] >> 24 != 0xFF)
                return false;
    }
    return true;
}
} // namespace

SpriteTextures::~SpriteTextures() {
    for (auto& [name, sizes] : m_sprites)
        for (auto& [width, entry] : sizes.byWidth)
            if (entry.texture.texture)
                SDL_DestroyTexture(entry.texture.texture);
}

SpriteTextures::Texture SpriteTextures::Keep(Sizes& sizes, const std::string& sprite, int width) {
    Entry& entry = sizes.byWidth[width];
    if (!entry.texture.texture)
        entry.texture = Make(sprite, width);
    entry.used = m_frame;
    return entry.texture;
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
    Sizes& sizes = m_sprites[sprite];
    if (!source->svg)
        return Keep(sizes, sprite, 0); // a bitmap has one size
    // Wide enough to cover the box at the sprite's own aspect.
    const float aspect = source->aspect > 0.0f ? source->aspect : 1.0f;
    const int wanted =
        std::clamp(static_cast<int>(std::ceil(std::max(width, height * aspect) - 0.01f)), kMinWidth,
                   kMaxWidth);
    Streak& streak = sizes.asked[wanted];
    if (streak.frame != m_frame) {
        streak.frames = streak.frame == m_frame - 1 ? streak.frames + 1 : 1;
        streak.frame = m_frame;
    }
    auto exact = sizes.byWidth.find(wanted);
    if (exact != sizes.byWidth.end() || streak.frames >= kSettleFrames)
        return Keep(sizes, sprite, wanted);
    // The nearest texture within reach, else one of this width.
    const auto close = [&](int a, int b) {
        return static_cast<float>(a) <= static_cast<float>(b) * kNearRatio;
    };
    auto above = sizes.byWidth.lower_bound(wanted);
    auto near = sizes.byWidth.end();
    if (above != sizes.byWidth.end() && close(above->first, wanted))
        near = above;
    if (near == sizes.byWidth.end() && above != sizes.byWidth.begin() &&
        close(wanted, std::prev(above)->first))
        near = std::prev(above);
    if (near == sizes.byWidth.end() || !near->second.texture.texture)
        return Keep(sizes, sprite, wanted);
    near->second.used = m_frame;
    return near->second.texture;
}

void SpriteTextures::EndFrame() {
    for (auto& [name, sizes] : m_sprites) {
        std::erase_if(sizes.byWidth, [&](auto& item) {
            if (m_frame - item.second.used <= kKeepFrames)
                return false;
            if (item.second.texture.texture)
                SDL_DestroyTexture(item.second.texture.texture);
            return true;
        });
        std::erase_if(sizes.asked, [&](auto& item) { return item.second.frame < m_frame; });
    }
    ++m_frame;
}

SpriteTextures::Texture SpriteTextures::Make(const std::string& sprite, int width) {
    const SpriteLibrary::Source& source = *SpriteLibrary::Find(sprite);
    SDL_RWops* bytes =
        SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* loaded = source.svg ? IMG_LoadSizedSVG_RW(bytes, width, 0) : IMG_Load_RW(bytes, 0);
    SDL_RWclose(bytes);
    if (source.svg)
        loaded = TrimRoundedUp(loaded, width, source.aspect > 0.0f ? source.aspect : 1.0f);
    // One format for all, the one SVGs are rasterised in. Measured on the software renderer:
    // small sprites of it copy into the ARGB8888 frame faster than same-format ones do.
    SDL_Surface* surface =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!surface) {
        if (m_missing.insert(sprite).second)
            Log::Warning("sprite \"" + sprite + "\" could not be read: " + IMG_GetError());
        return {};
    }
    Texture texture{SDL_CreateTextureFromSurface(m_renderer, surface), IsOpaque(surface),
                    surface->w};
    SDL_FreeSurface(surface);
    if (texture.texture) {
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace gp
