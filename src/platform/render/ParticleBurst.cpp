/*
 * Draws a burst as a function of its age alone. OnEnable stores the game time and the object's
 * position, and Draw works out each piece's place, turn, size and tint from them, so no state per
 * piece is kept and nothing needs updating between frames.
 */
#include "platform/render/ParticleBurst.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(ParticleBurst) {
    type.Field("sprite", &ParticleBurst::sprite)
        .Field("count", &ParticleBurst::count)
        .Field("speed", &ParticleBurst::speed)
        .Field("arc", &ParticleBurst::arc)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("spin", &ParticleBurst::spin)
        .Field("startSize", &ParticleBurst::startSize)
        .Field("endSize", &ParticleBurst::endSize)
        .Field("color", &ParticleBurst::color)
        .Field("sortingLayer", &ParticleBurst::sortingLayer)
        .Field("sortingOrder", &ParticleBurst::sortingOrder);
}

namespace {
constexpr float kQuarterTurn = 1.5707963f;
constexpr float kRadians = 3.14159265f / 180.0f;

/// A fixed value in [0, 1) for piece `i` and channel `salt`: the same burst every time.
float Spread(int i, uint32_t salt) {
    return Scatter(static_cast<uint32_t>(i), salt);
}
} // namespace

void ParticleBurst::OnEnable() {
    m_start = GetEngine().GetTime().time;
    m_origin = Object().Position();
}

void ParticleBurst::Draw(const RenderContext& context) const {
    // The subtraction is done in double and only then narrowed, so a short age stays precise late
    // in a long game.
    const auto t = static_cast<float>(context.time - m_start);
    // With a negative age ruled out, t >= lifetime also stops a lifetime of zero or less before
    // the division below.
    if (sprite.empty() || count <= 0 || t < 0.0f || t >= lifetime)
        return;
    const float life = t / lifetime;
    Color tint = color;
    // The fade is slow at first: halfway through its life a piece keeps 0.75 of its alpha.
    tint.a *= 1.0f - life * life;
    const float size = (startSize + (endSize - startSize) * life) * context.PixelsPerUnit();
    for (int i = 0; i < count; ++i) {
        // Each piece has its own slot of the arc and strays over at most 0.8 of it: with count 4,
        // piece 1 gets a share from 0.25 up to 0.45.
        const float share =
            (static_cast<float>(i) + 0.8f * Spread(i, 1)) / static_cast<float>(count);
        const float angle = kQuarterTurn + arc * kRadians * (share - 0.5f);
        // Pieces leave at 45 to 100 percent of speed, so they do not form a ring.
        const float fling = speed * (0.45f + 0.55f * Spread(i, 2));
        const Vec2 at = m_origin + Vec2{std::cos(angle), std::sin(angle)} * (fling * t) -
                        Vec2{0.0f, 0.5f * gravity * t * t};
        const SDL_FPoint centre = context.WorldToPixel(at);
        const float turn = spin != 0.0f ? 360.0f * Spread(i, 3) + spin * t : 0.0f;
        context.DrawSprite(sprite, {centre.x - size / 2.0f, centre.y - size / 2.0f, size, size},
                           turn, SDL_FLIP_NONE, tint);
    }
}

} // namespace gp
