#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

namespace gp {

/// The sprite textures of one SDL renderer. An SVG is rasterised at the size it is drawn,
/// rounded up to a step of an eighth of an octave, so a zoom re-rasterises a few times per
/// doubling and a still scene never does. Internal to the platform layer.
class SpriteTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; ///< every pixel fully covered: drawn without blending
    };

    explicit SpriteTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    /// The sprite at no less than width x height pixels; no texture when the sprite does not
    /// load (warned once per name).
    Texture Get(const std::string& sprite, float width, float height);
    /// The raster width a request of `pixels` wide is rounded up to.
    static int StepWidth(float pixels);

private:
    Texture Make(const std::string& sprite, int width);

    SDL_Renderer* m_renderer;
    std::map<std::string, std::map<int, Texture>> m_textures;
    std::set<std::string> m_missing;
};

} // namespace gp
