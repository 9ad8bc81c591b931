#include "platform/render/TrailRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <vector>

namespace gp {

namespace {
// A new point once the object has moved this far (world units): fewer points, same curve.
constexpr float kMinVertexDistance = 0.08f;
} // namespace

GIFTPIN_COMPONENT(TrailRenderer) {
    type.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("color", &TrailRenderer::color)
        .Field("sortingLayer", &TrailRenderer::sortingLayer)
        .Field("sortingOrder", &TrailRenderer::sortingOrder);
}

void TrailRenderer::Clear() {
    m_points.clear();
}

void TrailRenderer::OnEnable() {
    Clear();
}

void TrailRenderer::OnUpdate() {
    const double now = GetEngine().GetTime().time;
    while (!m_points.empty() && now - m_points.front().time >= time)
        m_points.pop_front();
    const Vec2 here = Object().Position();
    if (m_points.empty() || (here - m_points.back().position).Length() >= kMinVertexDistance)
        m_points.push_back({here, now});
}

void TrailRenderer::Draw(const RenderContext& context) const {
    if (m_points.empty() || time <= 0.0f)
        return;
    const double now = context.time;
    std::vector<Point> points(m_points.begin(), m_points.end());
    points.push_back({Object().Position(), now});
    if (points.size() < 2)
        return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        // The side direction at a point is across the segments that meet there.
        const Vec2 before = points[i > 0 ? i - 1 : i].position;
        const Vec2 after = points[i + 1 < points.size() ? i + 1 : i].position;
        Vec2 along = after - before;
        const float length = along.Length();
        along = length > 1e-6f ? along / length : Vec2{1.0f, 0.0f};
        const float age = std::clamp(static_cast<float>((now - points[i].time) / time), 0.0f, 1.0f);
        const float half = (startWidth + (endWidth - startWidth) * age) * 0.5f;
        const Vec2 side{-along.y * half, along.x * half};
        const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b),
                             ToByte(color.a * (1.0f - age))};
        for (const Vec2 edge : {points[i].position + side, points[i].position - side}) {
            const SDL_FPoint pixel = context.WorldToPixel(edge);
            vertices.push_back({pixel, tint, {0.0f, 0.0f}});
        }
    }
    std::vector<int> indices;
    indices.reserve((points.size() - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
        const int a = 2 * i;
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    SDL_RenderGeometry(context.sdl, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

} // namespace gp
