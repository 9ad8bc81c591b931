#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

namespace gp {

/// The sprite textures of one SDL renderer. An SVG is rasterised at the width it is drawn. A
/// texture within a few percent of the asked width serves for it, so a zoom rasterises only
/// every few percent of change; a width asked for several frames running gets its own exact
/// texture, so a still scene is drawn pixel for pixel. Textures unused for a while are dropped.
/// Internal to the platform layer.
class SpriteTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; ///< every pixel fully covered: drawn without blending
        int width = 0;
    };

    explicit SpriteTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    /// The sprite for a box of width x height pixels; no texture when the sprite does not load
    /// (warned once per name).
    Texture Get(const std::string& sprite, float width, float height);
    /// Counts a frame: ages the textures and drops the ones unused for long.
    void EndFrame();

private:
    struct Entry {
        Texture texture;
        long long used = 0;
    };
    struct Streak {
        long long frame = -1;
        int frames = 0;
    };
    struct Sizes {
        std::map<int, Entry> byWidth;
        std::map<int, Streak> asked;
    };

    Texture Make(const std::string& sprite, int width);
    Texture Keep(Sizes& sizes, const std::string& sprite, int width);

    SDL_Renderer* m_renderer;
    std::map<std::string, Sizes> m_sprites;
    std::set<std::string> m_missing;
    long long m_frame = 0;
};

} // namespace gp
