#pragma once

#include <SDL.h>

#include <map>
#include <tuple>

namespace gp {

/// Boxes of one plain colour as textures without an alpha channel, to be blended over the frame
/// with a texture alpha: a software renderer blends such a copy several times faster than it
/// fills a rectangle with a translucent colour (a fade over the whole view). A texture not used
/// for a whole frame is dropped. Internal to the platform layer.
class FillTextures {
public:
    explicit FillTextures(SDL_Renderer* renderer) : m_renderer(renderer) {}
    FillTextures(const FillTextures&) = delete;
    FillTextures& operator=(const FillTextures&) = delete;
    ~FillTextures();

    /// A width x height texture of the colour; null when SDL cannot make one.
    SDL_Texture* Get(int width, int height, SDL_Color colour);
    /// Drops the textures not asked for since the last call.
    void EndFrame();

private:
    using Key = std::tuple<int, int, Uint8, Uint8, Uint8>;
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };

    SDL_Renderer* m_renderer;
    std::map<Key, Entry> m_entries;
};

} // namespace gp
