#pragma once

#include "platform/render/TextAlign.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace gp {

/// Text rendered by SDL_ttf as white textures (tinted when drawn) at the output's pixel size,
/// so labels stay crisp at any window size, in the face FindFontFile names. A texture not used
/// for a whole frame is dropped.
/// Internal to the platform layer.
class TextTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;
    ~TextTextures();

    /// The text at `pixels` high, wrapped at `wrapWidth` pixels (0: no wrapping).
    Texture Get(const std::string& text, int pixels, int wrapWidth, TextAlign align);
    /// The text at `pixels` high or, when that does not fit a box of `width` x `height` pixels,
    /// at the largest size that does: wrapped at the width, or on one line when `wrap` is false.
    Texture Fitting(const std::string& text, int pixels, int width, int height, bool wrap,
                    TextAlign align);
    /// Drops the textures and fits that were not asked for since the last call.
    void EndFrame();

private:
    struct Entry {
        Texture texture;
        bool used = true;
    };
    using Key = std::tuple<std::string, int, int, TextAlign>;
    using FitKey = std::tuple<std::string, int, int, int, bool, TextAlign>;

    TTF_Font* Font(int pixels);

    SDL_Renderer* m_renderer;
    std::string m_fontFile; ///< found with the first font
    std::map<int, TTF_Font*> m_fonts;
    std::map<Key, Entry> m_entries;
    struct Fit {
        int pixels = 0; ///< the size the asked size came to in its box
        bool used = true;
    };
    std::map<FitKey, Fit> m_fits;
    bool m_fontFailed = false;
};

} // namespace gp
