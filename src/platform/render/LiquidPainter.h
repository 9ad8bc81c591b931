#pragma once

#include <SDL.h>

#include <vector>

namespace gp {

class LiquidBlob;
struct LiquidKind;
struct RenderContext;

/// Draws the blobs of one liquid as one body: each blob adds a soft field to a buffer of at most
/// one texel per two output pixels (at most one per logical pixel), the field is thresholded on the
/// CPU into a streaming texture (rim, shine, flow pattern, glow), and the texture is drawn over the
/// bounds of each pool, scaled up with linear filtering when the output is finer. Internal to the
/// platform layer.
class LiquidPainter {
public:
    LiquidPainter() = default;
    LiquidPainter(const LiquidPainter&) = delete;
    LiquidPainter& operator=(const LiquidPainter&) = delete;
    ~LiquidPainter();

    void Draw(const RenderContext& context, const LiquidKind& kind,
              const std::vector<const LiquidBlob*>& blobs);

private:
    struct Blob {
        float x, y, radius; // buffer texels
    };
    bool Prepare(const RenderContext& context, int width, int height);
    /// The boxes, in texels, of the groups of blobs whose reaches (R = radius x reach) come
    /// within `margin` of each other, clipped to the buffer.
    std::vector<SDL_Rect>& Clusters(float reach, int margin, int width, int height);
    /// Turns the field inside one box into the liquid's texels and draws them; clears the field.
    void Shade(const RenderContext& context, const LiquidKind& kind, const SDL_Rect& box,
               float radius, int shine, float unit, float texels);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_field;
    std::vector<Blob> m_blobs;
    std::vector<SDL_Rect> m_clusters;
    std::vector<float> m_waveX, m_waveY;
};

} // namespace gp
