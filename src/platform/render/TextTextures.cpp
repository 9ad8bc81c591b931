/*
 * Turns strings into textures through two caches that are swept by EndFrame. Get keeps one texture
 * for each combination of text, size, wrap width and alignment; Fitting remembers the size a text
 * came down to in its box and then goes through Get, so a hit there keeps the texture alive too.
 * Fonts stay open, by pixel size, until the destructor. The textures belong to the cache: a caller
 * must not destroy one, nor use it after an EndFrame that dropped it.
 */
#include "platform/render/TextTextures.h"

#include "platform/core/Log.h"
#include "platform/render/FontFile.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace gp {

namespace {
// The smallest size text is shrunk to; below it, text overruns its box rather than vanish.
constexpr int kSmallestFit = 6;

int WrapAlign(TextAlign align) {
    switch (align) {
    case TextAlign::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
        break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}
} // namespace

// Fonts have to be closed before TTF_Quit, and the textures destroyed while the renderer still
// exists, since SDL_DestroyRenderer frees its textures itself.
TextTextures::~TextTextures() {
    for (auto& [key, entry] : m_entries)
        SDL_DestroyTexture(entry.texture.texture);
    for (auto& [pixels, font] : m_fonts)
        TTF_CloseFont(font);
    if (!m_fonts.empty())
        TTF_Quit();
}

TTF_Font* TextTextures::Font(int pixels) {
    auto found = m_fonts.find(pixels);
    if (found != m_fonts.end())
        return found->second;
    // After one failure no new size is tried, so the error is logged once; sizes opened earlier
    // are still served from the map.
    if (m_fontFailed)
        return nullptr;
    // TTF_Init counts its callers; the destructor's TTF_Quit balances the first font.
    if (m_fonts.empty() && TTF_Init() != 0) {
        m_fontFailed = true;
        Log::Error(std::string("text cannot be drawn: ") + TTF_GetError());
        return nullptr;
    }
    std::string problem;
    if (m_fontFile.empty())
        m_fontFile = FindFontFile(problem).string();
    TTF_Font* font = m_fontFile.empty() ? nullptr : TTF_OpenFont(m_fontFile.c_str(), pixels);
    if (!font) {
        m_fontFailed = true;
        Log::Error("text cannot be drawn: " +
                   (problem.empty() ? "the font " + m_fontFile + " does not open: " + TTF_GetError()
                                    : problem));
        // With no font in the map the destructor will not call TTF_Quit, so the TTF_Init above is
        // balanced here.
        if (m_fonts.empty())
            TTF_Quit();
        return nullptr;
    }
    m_fonts.emplace(pixels, font);
    return font;
}

TextTextures::Texture TextTextures::Get(const std::string& text, int pixels, int wrapWidth,
                                        TextAlign align) {
    if (text.empty() || pixels <= 0)
        return {};
    Key key{text, pixels, wrapWidth, align};
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second.used = true;
        return found->second.texture;
    }
    TTF_Font* font = Font(pixels);
    if (!font)
        return {};
    // Alignment is a state of the font, which texts of the same size share, so it is set before
    // each render.
    TTF_SetFontWrappedAlign(font, WrapAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (!surface)
        return {};
    Texture texture{SDL_CreateTextureFromSurface(m_renderer, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture.texture)
        return {};
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
    m_entries.emplace(std::move(key), Entry{texture, true});
    return texture;
}

TextTextures::Texture TextTextures::Fitting(const std::string& text, int pixels, int width,
                                            int height, bool wrap, TextAlign align) {
    const int wrapWidth = wrap ? width : 0;
    FitKey key{text, pixels, width, height, wrap, align};
    if (auto found = m_fits.find(key); found != m_fits.end()) {
        found->second.used = true;
        return Get(text, found->second.pixels, wrapWidth, align);
    }
    int size = pixels;
    Texture texture = Get(text, size, wrapWidth, align);
    // A word longer than the wrap width, or more lines than the box holds, overruns: shrink by
    // the overrun, then a pixel at a time, since wrapping can change with the size.
    while (texture.texture && size > kSmallestFit &&
           (texture.width > width || texture.height > height)) {
        const float ratio =
            std::min(static_cast<float>(width) / static_cast<float>(texture.width),
                     static_cast<float>(height) / static_cast<float>(texture.height));
        // Text 300 wide at size 40 in a box 200 wide gives a ratio of about 0.67, so 26 is tried
        // next. `size - 1` makes every pass shrink, even when the ratio is close to 1. A size
        // asked for at or below kSmallestFit never enters the loop and is kept.
        size = std::max(kSmallestFit,
                        std::min(size - 1, static_cast<int>(static_cast<float>(size) * ratio)));
        texture = Get(text, size, wrapWidth, align);
    }
    m_fits.emplace(std::move(key), Fit{size, true});
    return texture;
}

// An entry made or asked for since the last call survives this one with its mark cleared, and goes
// at the next call if nobody asks again. Sizes that Fitting tried on the way down leave the cache
// in the same way.
void TextTextures::EndFrame() {
    for (auto it = m_fits.begin(); it != m_fits.end();)
        it = std::exchange(it->second.used, false) ? std::next(it) : m_fits.erase(it);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            SDL_DestroyTexture(it->second.texture.texture);
            it = m_entries.erase(it);
        }
    }
}

} // namespace gp
