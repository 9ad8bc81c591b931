#pragma once

#include "platform/core/Math.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/WorldRenderer.h"

#include <string>

namespace gp {

/// A burst of sprites thrown out from the object when it becomes active: `count` pieces fly
/// outwards at up to `speed` units a second, spread over `arc` degrees around straight up (360:
/// every way), fall under `gravity`, turn at `spin` degrees a second from turns of their own (0:
/// upright), shrink from `startSize` to `endSize` and fade over `lifetime` seconds of game time.
/// The pieces are drawn only: they are no bodies, and their spread comes from a fixed pattern, not
/// the game's random numbers, so a burst never changes what happens in a level. Activating the
/// object again starts a new burst from where it is then. Authored fields: sprite, count, speed,
/// arc, lifetime, gravity, spin, startSize, endSize, color, sortingLayer, sortingOrder.
class ParticleBurst : public WorldRenderer {
public:
    std::string sprite;
    int count = 12;
    float speed = 4.0f;
    float arc = 360.0f;
    float lifetime = 0.6f;
    float gravity = 6.0f;
    float spin = 240.0f;
    float startSize = 0.4f;
    float endSize = 0.1f;
    Color color;
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    /// Starts the burst from where the object is now.
    void OnEnable() override;
    int DrawLayer() const override { return sortingLayer.Index(); }
    int DrawOrder() const override { return sortingOrder; }
    void Draw(const RenderContext& context) const override;
    bool DrawsOnlySprites() const override { return true; }

private:
    double m_start = 0.0;
    Vec2 m_origin;
};

} // namespace gp
