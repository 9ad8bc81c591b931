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
/// blobs' bounds, scaled up with linear filtering when the output is finer. Internal to the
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

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_field;
    std::vector<Blob> m_blobs;
    std::vector<float> m_waveX, m_waveY;
};

} // namespace gp
