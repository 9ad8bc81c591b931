#pragma once

#include <SDL.h>

#include <vector>

namespace gp {

/// One copy of a sprite's texture into the view, with the texture's state at that moment: what
/// RenderContext does for a sprite, kept so that a frame can be compared with the last one and
/// drawn later (StillBackground). Internal to the platform layer.
struct SpriteCopy {
    SDL_Texture* texture = nullptr;
    unsigned long long serial = 0; ///< which texture it is, whatever address SDL gives the next
    SDL_Rect source{};
    SDL_FRect target{};
    double degrees = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool turning = false; ///< through SDL's turning copy, even at no angle
    SDL_Color mod{};      ///< colour and alpha modulation
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;

    /// The same pixels put in the same place: all but the texture's address.
    bool SameAs(const SpriteCopy& other) const;
    /// Sets the texture's state and copies it.
    void Draw(SDL_Renderer* sdl) const;
};

using SpriteCopies = std::vector<SpriteCopy>;

} // namespace gp
