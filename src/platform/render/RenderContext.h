#pragma once

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/FillTextures.h"
#include "platform/render/SpriteCopy.h"
#include "platform/render/SpriteTextures.h"
#include "platform/render/TextTextures.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace gp {

class CanvasList;
class Engine;

/// Triangles being put together for one SDL_RenderGeometry call; kept from draw to draw so that
/// no frame allocates them.
struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

/// What one Draw hands to everything it draws: the SDL renderer with its viewport set to the
/// game view, the caches, and the mapping from world and logical view units to output pixels.
/// Internal to the platform layer.
struct RenderContext {
    SDL_Renderer* sdl = nullptr;
    SpriteTextures* sprites = nullptr;
    TextTextures* texts = nullptr;
    FillTextures* fills = nullptr;
    const Engine* engine = nullptr;
    const Camera* camera = nullptr; ///< null: no world is drawn
    Vec2 viewSize;                  ///< the logical game view (Input::screenSize)
    SDL_Rect viewport{};            ///< the game view in output pixels, letterbox removed
    float scale = 1.0f;             ///< output pixels per logical pixel
    double time = 0.0;              ///< game seconds, for moving surfaces
    Camera::Jolt jolt;              ///< the camera's shake, drawn only
    Geometry* geometry = nullptr;   ///< scratch for triangles, one drawer at a time
    CanvasList* canvases = nullptr; ///< the scene's canvases, kept from draw to draw
    /// Where DrawSprite puts its copies instead of drawing them, when set.
    SpriteCopies* recording = nullptr;

    /// The output pixel (relative to the viewport) that shows a world point.
    SDL_FPoint WorldToPixel(Vec2 world) const;
    /// Output pixels per world unit.
    float PixelsPerUnit() const;
    /// Draws a sprite into a box of output pixels (relative to the viewport), turned by
    /// `degrees` clockwise on screen about its centre and tinted.
    void DrawSprite(const std::string& sprite, const SDL_FRect& box, double degrees,
                    SDL_RendererFlip flip, Color tint) const;
    /// Fills a box of output pixels (relative to the viewport) with a colour, blended by its
    /// alpha.
    void DrawFill(const SDL_FRect& box, Color colour) const;

private:
    /// Draws a sprite's texture turned and flipped into a box of its own size: from a turned
    /// texture where the sprite textures keep one (SpriteTextures::Turned).
    void DrawTurned(const std::string& sprite, const SpriteTextures::Texture& texture,
                    const SDL_FRect& box, double degrees, SDL_RendererFlip flip, SDL_Color mod,
                    SDL_BlendMode blend) const;
    /// Draws the copy, or records it.
    void Put(const SpriteCopy& copy) const;
};

/// The largest box of the view's aspect that fits an output, centred: the game view with the
/// letterbox bars removed, in output pixels.
SDL_Rect Letterbox(int outputWidth, int outputHeight, Vec2 view);

/// 0..1 to 0..255, rounded.
Uint8 ToByte(float channel);

} // namespace gp
