#pragma once

#include "platform/core/Math.h"
#include "platform/render/SpriteCopy.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace gp {

struct DrawItem;
struct RenderContext;

/// The opening of the world pass, the view's background colour and the sprites drawn first
/// (backdrop, tile map, fixed props), held as one opaque picture while they draw as they did:
/// a still scene's background costs one copy a frame, however many tiles and props it has.
/// Each frame records the opening sprites (RenderContext::recording) and compares them with
/// the frame before. The picture holds the longest run of them that stayed the same for a few
/// frames, and is let go in the frame one of its sprites draws otherwise (the camera moves, a
/// sprite is tinted, a sharper texture arrives). Internal to the platform layer.
class StillBackground {
public:
    explicit StillBackground(SDL_Renderer* renderer) : m_sdl(renderer) {}
    StillBackground(const StillBackground&) = delete;
    StillBackground& operator=(const StillBackground&) = delete;
    ~StillBackground();

    /// Fills the view with `background`, unless the first item covers it, then draws the items
    /// at the start of `items` that draw only sprites; returns how many items it drew.
    size_t Draw(RenderContext& context, const std::vector<DrawItem>& items, Color background);

private:
    /// What the opening drew in one frame.
    struct Opening {
        SpriteCopies copies;
        std::vector<size_t> ends; ///< the end of each item's copies in `copies`
        SDL_Rect viewport{};
        SDL_Color background{};
        bool filled = false; ///< whether the background colour shows under the sprites
    };
    void Record(RenderContext& context, const std::vector<DrawItem>& items, Color background);
    /// How many of the opening items draw just as they did in the frame before.
    size_t Unchanged() const;
    /// Draws the background and the first `count` items into the picture.
    void Hold(size_t count);
    void Fill() const;

    Opening m_now, m_last;
    SDL_Renderer* m_sdl;
    SDL_Texture* m_picture = nullptr;
    size_t m_held = 0;     ///< the items the picture shows; none when 0
    int m_steady = 0;      ///< frames running in which more items than held stayed the same
    bool m_unable = false; ///< the renderer cannot draw into a texture
};

} // namespace gp
