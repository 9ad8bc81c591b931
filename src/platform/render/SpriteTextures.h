#pragma once

#include "platform/render/SpriteRasteriser.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace gp {

/// The sprite textures of one SDL renderer. An SVG is rasterised once for each width it is
/// drawn at, off the frame: while a width is being rasterised the nearest texture held stands in,
/// scaled. A texture within a few percent of the asked width serves without one of its own, so a
/// zoom rasterises only every few percent of change; a width asked for several frames running
/// gets its own exact texture, so a still scene is drawn pixel for pixel, and so does every width
/// of a small sprite (a growing puff). Only a sprite of which
/// nothing is held yet is rasterised at once, in the frame that first draws it, and a large one
/// then only coarsely; a small one readied earlier is taken from the rasteriser instead, made
/// once either way. Textures unused for a while are dropped, but for each sprite's last.
/// Internal to the platform layer.
class SpriteTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false; ///< every pixel fully covered: drawn without blending
        int width = 0;
        int height = 0;
        bool round = false; ///< looks the same at any angle: drawn upright (SpriteLibrary)
        unsigned long long serial = 0; ///< unique to this texture among all ever made here
    };

    explicit SpriteTextures(SDL_Renderer* renderer);
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    /// The sprite for a box of width x height pixels; no texture when the sprite does not load
    /// (warned once per name).
    Texture Get(const std::string& sprite, float width, float height);
    /// The sprite's texture `upright` (from Get) turned by `degrees` clockwise and flipped, for a
    /// software renderer, which otherwise turns a sprite pixel by pixel at every draw (rocks at
    /// rest at their angles). Kept while it is asked for in every frame; a sprite at a new angle
    /// (a rock still rolling) gets none until it holds that angle for a few frames, nor does a
    /// renderer with a GPU.
    Texture Turned(const std::string& sprite, const Texture& upright, double degrees,
                   SDL_RendererFlip flip);
    /// Readies a sprite that may be drawn later at about this box (one switched off, a panel
    /// not shown yet): when nothing of it is held, it is rasterised off the frame. Says nothing
    /// of a sprite that does not load: Get does, if it is ever drawn.
    void Prepare(const std::string& sprite, float width, float height);
    /// Counts a frame: takes in the rasters finished since the last, ages the textures and drops
    /// the ones unused for long.
    void EndFrame();
    /// Whether a rasterisation asked for has not been taken in yet.
    bool Rasterising() const;

private:
    struct Entry {
        Texture texture;
        long long used = 0;
    };
    struct Streak {
        long long frame = -1;
        int frames = 0;
    };
    using TurnKey = std::tuple<std::string, int, int, double, int>; // sprite, size, angle, flip
    struct Turn {
        Texture texture;
        long long asked = -1;
        int frames = 0; ///< asked for in this many frames running
    };
    struct Sizes {
        std::map<int, Entry> byWidth;
        std::map<int, Streak> asked;
        int rasterising = 0; ///< the width under way off the frame, or 0
        int next = 0;        ///< the width last asked for while one was under way, or 0
    };

    /// The width of texture that covers a box of the sprite.
    static int WidthFor(float aspect, float width, float height);
    /// The held texture nearest in width, or end.
    static std::map<int, Entry>::iterator Nearest(Sizes& sizes, int width);
    static bool HoldsAny(const Sizes& sizes);
    Texture Keep(Sizes& sizes, const std::string& sprite, int width);
    /// A texture for a sprite of which nothing is held, made at once; coarse for a large one.
    Texture FirstSight(Sizes& sizes, const std::string& sprite, float aspect, int width);
    void Request(Sizes& sizes, const std::string& sprite, int width);
    Texture MakeTexture(const std::string& sprite, SpriteRaster raster);
    /// Takes in a raster that came from off the frame, and asks for the width that waited.
    void Arrived(Sizes& sizes, const std::string& sprite, int width, SpriteRaster raster);
    Texture MakeTurned(const Texture& upright, double degrees, SDL_RendererFlip flip);
    void TakeFinished();

    SDL_Renderer* m_renderer;
    Uint32 m_format; ///< the renderer's own, which sprites are rasterised in
    SpriteRasteriser m_rasteriser;
    std::map<std::string, Sizes> m_sprites;
    std::map<TurnKey, Turn> m_turns;
    bool m_software = false;
    std::set<std::string> m_missing;
    long long m_frame = 0;
    unsigned long long m_made = 0; ///< textures made so far, for their serials
};

} // namespace gp
