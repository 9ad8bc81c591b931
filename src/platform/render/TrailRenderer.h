#pragma once

#include "platform/core/Math.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/WorldRenderer.h"

#include <deque>

namespace gp {

/// A fading ribbon behind a moving object: each point it passes lives `time` game seconds,
/// narrowing from startWidth at the object to endWidth at the tail while its colour fades out.
/// Enabling starts a fresh trail. Authored fields: time, startWidth, endWidth, color,
/// sortingLayer, sortingOrder.
class TrailRenderer : public WorldRenderer {
public:
    float time = 0.4f;
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    Color color;
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    /// Forgets the points behind the object.
    void Clear();
    /// The points the trail still shows, oldest first (the object itself not included).
    size_t PointCount() const { return m_points.size(); }

    void OnEnable() override;
    void OnUpdate() override;
    int DrawLayer() const override { return sortingLayer.Index(); }
    int DrawOrder() const override { return sortingOrder; }
    void Draw(const RenderContext& context) const override;

private:
    struct Point {
        Vec2 position;
        double time = 0.0;
    };
    std::deque<Point> m_points;
    Vec2 m_last;              // where the object was at the last update
    bool m_lastKnown = false; // since the trail was enabled or cleared
};

} // namespace gp
