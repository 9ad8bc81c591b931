#include "platform/render/SpriteTextures.h"

#include "platform/core/Log.h"
#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gp {

namespace {
// A texture serves widths up to this ratio away from its own (filtering covers the difference).
constexpr float kNearRatio = 1.09f;
// A width asked for this many frames running gets a texture of its own.
constexpr int kSettleFrames = 3;
// A sprite this wide or less rasterises in a fraction of a millisecond, and is copied faster at
// its own size than scaled: each width it shows at gets a texture, asked for at once.
constexpr int kSmallWidth = 64;
// A sprite first seen is rasterised in that frame, which cannot wait: at its own size up to this
// many pixels, and beyond it (a backdrop takes 20 ms) at a coarse size of this many, which
// stands in for the few frames its own size takes off the frame.
constexpr float kFirstSightPixels = 160.0f * 160.0f;
// A texture unused for this many frames is dropped.
constexpr long long kKeepFrames = 300;
constexpr int kMinWidth = 4;
constexpr int kMaxWidth = 4096;

// A sprite held at one angle for this many frames running gets a turned texture: one that
// wobbles would make a texture at every frame, each dearer than turning it as it is drawn.
constexpr int kTurnHoldFrames = 4;
// How far, in pixels, a turned texture's corners may lie from where the angle asked puts them.
constexpr double kTurnPrecision = 1.0 / 16.0;

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

/// The renderer's own pixel format, which its opaque textures copy into the frame fastest in.
Uint32 NativeFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.num_texture_formats == 0)
        return SDL_PIXELFORMAT_ARGB8888;
    return info.texture_formats[0];
}

float AspectOf(const SpriteLibrary::Source& source) {
    return source.aspect > 0.0f ? source.aspect : 1.0f;
}

float PixelsOf(int width, float aspect) {
    return static_cast<float>(width) * static_cast<float>(width) / aspect;
}
} // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer)
    : m_renderer(renderer), m_format(NativeFormat(renderer)), m_rasteriser(m_format),
      m_software(IsSoftware(renderer)) {}

SpriteTextures::~SpriteTextures() {
    for (auto& [name, sizes] : m_sprites)
        for (auto& [width, entry] : sizes.byWidth)
            if (entry.texture.texture)
                SDL_DestroyTexture(entry.texture.texture);
    for (auto& [key, turn] : m_turns)
        if (turn.texture.texture)
            SDL_DestroyTexture(turn.texture.texture);
}

SpriteTextures::Texture SpriteTextures::Turned(const std::string& sprite, const Texture& upright,
                                               double degrees, SDL_RendererFlip flip) {
    if (!m_software || !upright.texture)
        return {};
    // A body that never sleeps (in a pile under Santa) trembles by a hair from step to step:
    // angles closer than a sixteenth of a pixel at the sprite's corners draw alike.
    const double corner = std::hypot(upright.width, upright.height) / 2.0;
    const double step = kTurnPrecision / corner * 180.0 / 3.14159265358979;
    const double held = std::round(degrees / step) * step;
    Turn& turn = m_turns[{sprite, upright.width, upright.height, held, flip}];
    if (turn.asked != m_frame)
        turn.frames = turn.asked == m_frame - 1 ? turn.frames + 1 : 1;
    turn.asked = m_frame;
    if (!turn.texture.texture && turn.frames >= kTurnHoldFrames)
        turn.texture = MakeTurned(upright, held, flip);
    return turn.texture;
}

SpriteTextures::Texture SpriteTextures::MakeTurned(const Texture& upright, double degrees,
                                                   SDL_RendererFlip flip) {
    // Room for the turned box, even on both axes so that it turns about the middle.
    const double radians = degrees * 3.14159265358979 / 180.0;
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    const int w = 2 * static_cast<int>(std::ceil((upright.width * c + upright.height * s) / 2.0));
    const int h = 2 * static_cast<int>(std::ceil((upright.width * s + upright.height * c) / 2.0));
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture)
        return {};
    SDL_Texture* frame = SDL_GetRenderTarget(m_renderer);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(m_renderer, &drawBlend);
    SDL_SetRenderTarget(m_renderer, texture);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    // The turned pixels as they are, alpha and all; tint and blending come when it is drawn.
    SDL_SetTextureColorMod(upright.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(upright.texture, 255);
    SDL_SetTextureBlendMode(upright.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect middle{(w - upright.width) / 2, (h - upright.height) / 2, upright.width,
                          upright.height};
    SDL_RenderCopyEx(m_renderer, upright.texture, nullptr, &middle, degrees, nullptr, flip);
    SDL_SetRenderTarget(m_renderer, frame);
    SDL_SetRenderDrawBlendMode(m_renderer, drawBlend);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return {texture, false, w, h, false, ++m_made};
}

int SpriteTextures::WidthFor(float aspect, float width, float height) {
    // Wide enough to cover the box at the sprite's own aspect, to the nearest pixel: a box of
    // the texture's own size is copied without scaling.
    return std::clamp(static_cast<int>(std::lround(std::max(width, height * aspect))), kMinWidth,
                      kMaxWidth);
}

std::map<int, SpriteTextures::Entry>::iterator SpriteTextures::Nearest(Sizes& sizes, int width) {
    const auto ratio = [width](int other) {
        return other > width ? static_cast<float>(other) / static_cast<float>(width)
                             : static_cast<float>(width) / static_cast<float>(other);
    };
    auto nearest = sizes.byWidth.end();
    for (auto at = sizes.byWidth.begin(); at != sizes.byWidth.end(); ++at)
        if (at->second.texture.texture &&
            (nearest == sizes.byWidth.end() || ratio(at->first) < ratio(nearest->first)))
            nearest = at;
    return nearest;
}

bool SpriteTextures::HoldsAny(const Sizes& sizes) {
    return std::any_of(sizes.byWidth.begin(), sizes.byWidth.end(),
                       [](const auto& item) { return item.second.texture.texture != nullptr; });
}

SpriteTextures::Texture SpriteTextures::Keep(Sizes& sizes, const std::string& sprite, int width) {
    Entry& entry = sizes.byWidth[width];
    if (!entry.texture.texture) {
        const SpriteLibrary::Source& source = *SpriteLibrary::Find(sprite);
        entry.texture = MakeTexture(
            sprite, RasteriseSprite(source.bytes, source.svg, AspectOf(source), width, m_format));
    }
    entry.used = m_frame;
    return entry.texture;
}

SpriteTextures::Texture SpriteTextures::FirstSight(Sizes& sizes, const std::string& sprite,
                                                   float aspect, int width) {
    const float pixels = PixelsOf(width, aspect);
    if (pixels <= kFirstSightPixels) {
        // Readied off the frame and not in yet: made once, here, or waited for if under way.
        if (sizes.rasterising == width)
            if (std::optional<SpriteRaster> raster = m_rasteriser.Claim(sprite, width))
                Arrived(sizes, sprite, width, std::move(*raster));
        return Keep(sizes, sprite, width);
    }
    Request(sizes, sprite, width);
    if (!m_rasteriser.OffTheFrame()) {
        TakeFinished(); // made as it was asked for: its own size is there already
        return Keep(sizes, sprite, width);
    }
    const auto coarse =
        static_cast<int>(static_cast<float>(width) * std::sqrt(kFirstSightPixels / pixels));
    return Keep(sizes, sprite, std::max(coarse, kMinWidth));
}

void SpriteTextures::Request(Sizes& sizes, const std::string& sprite, int width) {
    if (sizes.rasterising) {
        if (sizes.rasterising != width)
            sizes.next = width;
        return;
    }
    const SpriteLibrary::Source& source = *SpriteLibrary::Find(sprite);
    sizes.rasterising = width;
    sizes.next = 0;
    // A sprite of which nothing is held would have to be made whole by the frame that first
    // shows it, unless it is small enough to be made whole there: those go first.
    const bool urgent = !HoldsAny(sizes) && PixelsOf(width, AspectOf(source)) <= kFirstSightPixels;
    m_rasteriser.Submit({sprite, source.bytes, AspectOf(source), width, urgent});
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
    const auto shown = [source](Texture texture) {
        texture.round = source->round;
        return texture;
    };
    Sizes& sizes = m_sprites[sprite];
    if (!source->svg)
        return shown(Keep(sizes, sprite, 0)); // a bitmap has one size
    const int wanted = WidthFor(AspectOf(*source), width, height);
    Streak& streak = sizes.asked[wanted];
    if (streak.frame != m_frame) {
        streak.frames = streak.frame == m_frame - 1 ? streak.frames + 1 : 1;
        streak.frame = m_frame;
    }
    const auto exact = sizes.byWidth.find(wanted);
    if (exact != sizes.byWidth.end()) {
        exact->second.used = m_frame;
        return shown(exact->second.texture);
    }
    // What finished off the frame since the last frame ended spares a first sight.
    if (sizes.rasterising && !HoldsAny(sizes))
        TakeFinished();
    const auto nearest = Nearest(sizes, wanted);
    if (nearest == sizes.byWidth.end())
        return shown(FirstSight(sizes, sprite, AspectOf(*source), wanted));
    const int held = nearest->first;
    const bool close = static_cast<float>(std::max(held, wanted)) <=
                       static_cast<float>(std::min(held, wanted)) * kNearRatio;
    if (!close || streak.frames >= kSettleFrames || wanted <= kSmallWidth)
        Request(sizes, sprite, wanted);
    nearest->second.used = m_frame;
    return shown(nearest->second.texture);
}

void SpriteTextures::Prepare(const std::string& sprite, float width, float height) {
    const auto found = m_sprites.find(sprite);
    if (found != m_sprites.end() && (found->second.rasterising || HoldsAny(found->second)))
        return;
    const SpriteLibrary::Source* source = SpriteLibrary::Find(sprite);
    if (!source || !source->svg)
        return;
    Request(m_sprites[sprite], sprite, WidthFor(AspectOf(*source), width, height));
}

bool SpriteTextures::Rasterising() const {
    return m_rasteriser.Busy();
}

void SpriteTextures::TakeFinished() {
    for (SpriteRasteriser::Finished& finished : m_rasteriser.TakeFinished())
        Arrived(m_sprites[finished.sprite], finished.sprite, finished.width,
                std::move(finished.raster));
}

void SpriteTextures::Arrived(Sizes& sizes, const std::string& sprite, int width,
                             SpriteRaster raster) {
    Entry& entry = sizes.byWidth[width];
    if (entry.texture.texture)
        SDL_FreeSurface(raster.surface);
    else
        entry.texture = MakeTexture(sprite, std::move(raster));
    entry.used = m_frame;
    sizes.rasterising = 0;
    const int next = std::exchange(sizes.next, 0);
    if (next && !sizes.byWidth.contains(next) && SpriteLibrary::Find(sprite))
        Request(sizes, sprite, next);
}

void SpriteTextures::EndFrame() {
    TakeFinished();
    for (auto& [name, sizes] : m_sprites) {
        // The texture of a sprite used last stays, however long ago: a sprite readied while
        // hidden keeps it until it shows.
        const auto last = std::max_element(
            sizes.byWidth.begin(), sizes.byWidth.end(),
            [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        std::erase_if(sizes.byWidth, [&](auto& item) {
            if (m_frame - item.second.used <= kKeepFrames || &item == &*last)
                return false;
            if (item.second.texture.texture)
                SDL_DestroyTexture(item.second.texture.texture);
            return true;
        });
        std::erase_if(sizes.asked, [&](auto& item) { return item.second.frame < m_frame; });
    }
    std::erase_if(m_turns, [&](auto& item) {
        if (item.second.asked == m_frame)
            return false;
        if (item.second.texture.texture)
            SDL_DestroyTexture(item.second.texture.texture);
        return true;
    });
    ++m_frame;
}

SpriteTextures::Texture SpriteTextures::MakeTexture(const std::string& sprite,
                                                    SpriteRaster raster) {
    if (!raster.surface) {
        if (m_missing.insert(sprite).second)
            Log::Warning("sprite \"" + sprite + "\" could not be read: " + raster.error);
        return {};
    }
    Texture texture{SDL_CreateTextureFromSurface(m_renderer, raster.surface),
                    raster.opaque,
                    raster.surface->w,
                    raster.surface->h,
                    false,
                    ++m_made};
    SDL_FreeSurface(raster.surface);
    if (texture.texture) {
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace gp
