#include "platform/render/LiquidPainter.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/LiquidKind.h"
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gp {

namespace {
constexpr float kTexelPixels = 2.0f; // output pixels a texel of the field covers...
constexpr float kFinestTexel = 1.0f; // ...but no less than this many logical pixels
constexpr int kPad = 2;              // transparent texels around the body, for linear filtering
constexpr float kRimRadii = 0.3f;    // width of the bright rim, in blob radii
constexpr float kShineRadii = 0.6f;  // depth of the shine under the top surface, in blob radii
constexpr float kShine = 0.8f;       // how strongly the shine shows
constexpr float kGlowStart = 0.12f;  // fraction of the threshold where a glow starts
constexpr float kFlowPeriod = 2.4f;  // world units between blotches of the inner pattern
constexpr float kFlowDepth = 0.6f;   // how much of the deep colour the pattern mixes in
constexpr float kVeinWidth = 0.2f;   // how thin the hot veins are
constexpr float kTwoPi = 6.2831853f;

/// Three plane waves crossing at odd angles: an uneven pattern of blotches and veins, slowly
/// moving. Each is sin(a·x + b·y + phase), split into terms of x and of y so a texel costs a
/// few multiplications.
struct Wave {
    float x, y, speed;
};
constexpr std::array<Wave, 3> kWaves = {
    {{1.0f, 0.45f, 1.0f}, {-0.55f, 1.0f, -0.8f}, {1.2f, -1.35f, 1.3f}}};

constexpr size_t kWaveTerms = 2 * kWaves.size();

/// The sum of the waves over three, from the x terms (sin, cos per wave) and the y terms.
float Pattern(const float* x, const float* y) {
    float sum = 0.0f;
    for (size_t k = 0; k < kWaves.size(); ++k)
        sum += x[2 * k] * y[2 * k + 1] + x[2 * k + 1] * y[2 * k];
    return sum / static_cast<float>(kWaves.size());
}

inline float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// A colour without its alpha: the liquid's opacity is the body's alone.
struct Rgb {
    float r, g, b;
};

inline Rgb ToRgb(const Color& c) {
    return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
}

inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// ARGB from channels already in 0..255.
inline Uint32 Pack(Rgb c, float alpha) {
    auto byte = [](float v) { return static_cast<Uint32>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return byte(alpha) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
} // namespace

LiquidPainter::~LiquidPainter() {
    if (m_texture)
        SDL_DestroyTexture(m_texture);
}

bool LiquidPainter::Prepare(const RenderContext& context, int width, int height) {
    if (m_texture && m_renderer == context.sdl && m_width == width && m_height == height)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_renderer = context.sdl;
    m_width = width;
    m_height = height;
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    if (!m_texture)
        return false;
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    m_field.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    m_waveX.resize(static_cast<size_t>(width) * kWaveTerms);
    m_waveY.resize(static_cast<size_t>(height) * kWaveTerms);
    return true;
}

std::vector<SDL_Rect>& LiquidPainter::Clusters(float reach, int margin, int width, int height) {
    // Each blob's box grows into the box of every cluster it comes near, and boxes that grew
    // into each other merge, until none come near another.
    const auto near = [margin](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x - margin < b.x + b.w && b.x - margin < a.x + a.w && a.y - margin < b.y + b.h &&
               b.y - margin < a.y + a.h;
    };
    const auto merge = [](SDL_Rect& into, const SDL_Rect& other) {
        const int x1 = std::max(into.x + into.w, other.x + other.w);
        const int y1 = std::max(into.y + into.h, other.y + other.h);
        into.x = std::min(into.x, other.x);
        into.y = std::min(into.y, other.y);
        into.w = x1 - into.x;
        into.h = y1 - into.y;
    };
    m_clusters.clear();
    for (const Blob& b : m_blobs) {
        const float r = b.radius * reach;
        SDL_Rect box{static_cast<int>(std::floor(b.x - r)) - kPad,
                     static_cast<int>(std::floor(b.y - r)) - kPad, 0, 0};
        box.w = static_cast<int>(std::ceil(b.x + r)) + kPad - box.x;
        box.h = static_cast<int>(std::ceil(b.y + r)) + kPad - box.y;
        for (size_t i = 0; i < m_clusters.size();) {
            if (near(m_clusters[i], box)) {
                merge(box, m_clusters[i]);
                m_clusters[i] = m_clusters.back();
                m_clusters.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        m_clusters.push_back(box);
    }
    for (SDL_Rect& box : m_clusters) {
        const int x1 = std::min(width, box.x + box.w), y1 = std::min(height, box.y + box.h);
        box.x = std::max(0, box.x);
        box.y = std::max(0, box.y);
        box.w = x1 - box.x;
        box.h = y1 - box.y;
    }
    std::erase_if(m_clusters, [](const SDL_Rect& box) { return box.w <= 0 || box.h <= 0; });
    return m_clusters;
}

void LiquidPainter::Draw(const RenderContext& context, const LiquidKind& kind,
                         const std::vector<const LiquidBlob*>& blobs) {
    // Texels per output pixel: coarse enough to stay cheap on a fine output, fine enough that
    // linear filtering gives a smooth edge.
    const float texels = 1.0f / std::max(kTexelPixels, kFinestTexel * context.scale);
    const int width = static_cast<int>(std::ceil(static_cast<float>(context.viewport.w) * texels));
    const int height = static_cast<int>(std::ceil(static_cast<float>(context.viewport.h) * texels));
    if (width <= 0 || height <= 0 || !Prepare(context, width, height))
        return;
    const float unit = context.PixelsPerUnit() * texels;

    m_blobs.clear();
    float radiusSum = 0.0f;
    for (const LiquidBlob* blob : blobs) {
        const SceneObject& object = blob->Object();
        const float radius = blob->radius * std::abs(object.LossyScale().x) * unit;
        if (!(radius > 0.25f))
            continue;
        const SDL_FPoint p = context.WorldToPixel(object.Position());
        radiusSum += radius;
        m_blobs.push_back({p.x * texels, p.y * texels, radius});
    }
    if (m_blobs.empty())
        return;

    // Each blob adds (1 - d²/R²)² inside its reach R; an isolated blob's surface, where the
    // field equals the threshold, lies at exactly its radius.
    for (const Blob& b : m_blobs) {
        const float reach = b.radius * kind.reach;
        const float inverse = 1.0f / (reach * reach);
        const int bx0 = std::max(0, static_cast<int>(std::ceil(b.x - reach)));
        const int bx1 = std::min(width, static_cast<int>(std::floor(b.x + reach)) + 1);
        const int by0 = std::max(0, static_cast<int>(std::ceil(b.y - reach)));
        const int by1 = std::min(height, static_cast<int>(std::floor(b.y + reach)) + 1);
        for (int y = by0; y < by1; ++y) {
            const float dy = static_cast<float>(y) + 0.5f - b.y;
            const float span = reach * reach - dy * dy;
            if (span <= 0.0f)
                continue;
            // Only the texels of this row inside the circle of reach.
            const float half = std::sqrt(span);
            const int sx0 = std::max(bx0, static_cast<int>(std::ceil(b.x - 0.5f - half)));
            const int sx1 = std::min(bx1, static_cast<int>(std::floor(b.x - 0.5f + half)) + 1);
            const float dy2 = dy * dy * inverse;
            float* row = &m_field[static_cast<size_t>(y) * static_cast<size_t>(width)];
            for (int x = sx0; x < sx1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - b.x;
                const float t = std::max(0.0f, 1.0f - dx * dx * inverse - dy2);
                row[x] += t * t;
            }
        }
    }

    const float radius = radiusSum / static_cast<float>(m_blobs.size());
    const int shine = std::max(2, static_cast<int>(std::lround(kShineRadii * radius)));
    // Pools apart are shaded and drawn each in its own box, not in the one around them all;
    // boxes nearer than the shine reaches up merge, so that it reads only its own pool.
    for (const SDL_Rect& box : Clusters(kind.reach, shine, width, height))
        Shade(context, kind, box, radius, shine, unit, texels);
}

void LiquidPainter::Shade(const RenderContext& context, const LiquidKind& kind, const SDL_Rect& box,
                          float radius, int shine, float unit, float texels) {
    const int x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
    const int width = m_width;
    const float inner = 1.0f - 1.0f / (kind.reach * kind.reach);
    const float threshold = inner * inner;
    // The field's slope at an isolated blob's surface, per texel: turns field into distance.
    const float slope = 4.0f * inner / (kind.reach * kind.reach * radius);
    const float soft = 0.75f * slope;
    const float rim = std::max(1.5f, kRimRadii * radius);
    const float edge0 = threshold - soft, edge1 = threshold + soft;
    const bool glows = kind.glow.a > 0.0f;
    const float lowest = glows ? threshold * kGlowStart : edge0;
    const Rgb body = ToRgb(kind.body), deep = ToRgb(kind.deep), rimColor = ToRgb(kind.rim);
    const Rgb shineColor = ToRgb(kind.highlight), glow = ToRgb(kind.glow);
    const float bodyAlpha = kind.body.a * 255.0f, glowAlpha = kind.glow.a * 255.0f;
    const float wave = kTwoPi / (kFlowPeriod * unit);
    const float phase = static_cast<float>(context.time) * kind.flow;
    for (int x = x0; x < x1; ++x)
        for (size_t k = 0; k < kWaves.size(); ++k) {
            const float a = static_cast<float>(x) * kWaves[k].x * wave + phase * kWaves[k].speed;
            m_waveX[static_cast<size_t>(x) * kWaveTerms + 2 * k] = std::sin(a);
            m_waveX[static_cast<size_t>(x) * kWaveTerms + 2 * k + 1] = std::cos(a);
        }
    for (int y = y0; y < y1; ++y)
        for (size_t k = 0; k < kWaves.size(); ++k) {
            const float a = static_cast<float>(y) * kWaves[k].y * wave;
            m_waveY[static_cast<size_t>(y) * kWaveTerms + 2 * k] = std::sin(a);
            m_waveY[static_cast<size_t>(y) * kWaveTerms + 2 * k + 1] = std::cos(a);
        }

    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &box, &locked, &pitch) != 0)
        return;
    // Bottom-up, clearing each row once it is shaded: the shine reads rows above, still intact.
    for (int y = y1 - 1; y >= y0; --y) {
        float* row = &m_field[static_cast<size_t>(y) * static_cast<size_t>(width)];
        const float* above =
            y - shine >= y0 ? &m_field[static_cast<size_t>(y - shine) * static_cast<size_t>(width)]
                            : nullptr;
        const float* waveY = &m_waveY[static_cast<size_t>(y) * kWaveTerms];
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(locked) +
                                              static_cast<ptrdiff_t>(y - y0) * pitch) -
                    x0;
        for (int x = x0; x < x1; ++x) {
            const float f = row[x];
            row[x] = 0.0f;
            if (f < lowest) {
                out[x] = 0;
                continue;
            }
            if (f <= edge0) {
                out[x] = Pack(glow, glowAlpha * Smooth(lowest, threshold, f));
                continue;
            }
            const float cover = f >= edge1 ? 1.0f : Smooth(edge0, edge1, f);
            const float flow = Pattern(&m_waveX[static_cast<size_t>(x) * kWaveTerms], waveY);
            Rgb c = Mix(body, deep, kFlowDepth * Smooth(-0.1f, 0.6f, flow));
            if (kind.veins > 0.0f && std::abs(flow) < kVeinWidth)
                c = Mix(c, rimColor,
                        kind.veins * (1.0f - Smooth(0.0f, kVeinWidth, std::abs(flow))));
            const float over = above ? above[x] : 0.0f;
            if (over < edge1)
                c = Mix(c, shineColor, kShine * (1.0f - Smooth(edge0, edge1, over)));
            const float depth = (f - threshold) / slope;
            if (depth < rim)
                c = Mix(c, rimColor, 1.0f - Smooth(0.0f, rim, depth));
            out[x] = glows
                         ? Pack(Mix(glow, c, cover), (glowAlpha + (bodyAlpha - glowAlpha) * cover))
                         : Pack(c, bodyAlpha * cover);
        }
    }
    SDL_UnlockTexture(m_texture);

    // The outermost texels stay out of the drawn rectangle, so filtering never reads past it.
    const SDL_Rect source{x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2};
    const SDL_FRect target{
        static_cast<float>(source.x) / texels, static_cast<float>(source.y) / texels,
        static_cast<float>(source.w) / texels, static_cast<float>(source.h) / texels};
    SDL_RenderCopyF(context.sdl, m_texture, &source, &target);
}

} // namespace gp
