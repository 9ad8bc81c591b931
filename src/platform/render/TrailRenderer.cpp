/*
 * Draws a fading ribbon behind a moving object. OnUpdate keeps a queue of timed positions, oldest
 * in front, dropping those that have reached the age `time`; Draw joins the rest to the object's
 * present position and hands SDL a strip of triangles. Ages compare context.time with times
 * stamped in OnUpdate, so both must run on the same clock.
 */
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
    m_lastKnown = false;
}

// Starting empty keeps an object that was switched off and moved from drawing a band between the
// two places.
void TrailRenderer::OnEnable() {
    Clear();
}

void TrailRenderer::OnUpdate() {
    const double now = GetEngine().GetTime().time;
    while (!m_points.empty() && now - m_points.front().time >= time)
        m_points.pop_front();
    const Vec2 here = Object().Position();
    // An object at rest leaves nothing behind: a trail only of where it stands draws nothing.
    const bool resting = m_lastKnown && here == m_last;
    m_last = here;
    m_lastKnown = true;
    // Spacing counts from the last kept point, not from the last frame: steps of 0.05 in a
    // straight line give a point every second frame, as 0.10 passes 0.08.
    if (m_points.empty() ? !resting
                         : (here - m_points.back().position).Length() >= kMinVertexDistance)
        m_points.push_back({here, now});
}

void TrailRenderer::Draw(const RenderContext& context) const {
    // `time` is a divisor below, so zero has to leave here.
    if (m_points.empty() || time <= 0.0f)
        return;
    const double now = context.time;
    // The kept points, oldest first, then the object itself.
    const Point head{Object().Position(), now};
    const size_t count = m_points.size() + 1;
    const auto at = [&](size_t i) -> const Point& {
        return i < m_points.size() ? m_points[i] : head;
    };
    std::vector<SDL_Vertex>& vertices = context.geometry->vertices;
    std::vector<int>& indices = context.geometry->indices;
    vertices.clear();
    indices.clear();
    for (size_t i = 0; i < count; ++i) {
        // The side direction at a point is across the segments that meet there.
        const Vec2 before = at(i > 0 ? i - 1 : i).position;
        const Vec2 after = at(i + 1 < count ? i + 1 : i).position;
        Vec2 along = after - before;
        const float length = along.Length();
        // Points that coincide have no direction; a fixed one avoids a division by zero.
        along = length > 1e-6f ? along / length : Vec2{1.0f, 0.0f};
        const float age = std::clamp(static_cast<float>((now - at(i).time) / time), 0.0f, 1.0f);
        // With startWidth 0.4, endWidth 0 and age 0.5, `half` is 0.1, a ribbon 0.2 wide at that
        // point.
        const float half = (startWidth + (endWidth - startWidth) * age) * 0.5f;
        const Vec2 side{-along.y * half, along.x * half};
        const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b),
                             ToByte(color.a * (1.0f - age))};
        for (const Vec2 edge : {at(i).position + side, at(i).position - side}) {
            const SDL_FPoint pixel = context.WorldToPixel(edge);
            vertices.push_back({pixel, tint, {0.0f, 0.0f}});
        }
    }
    for (int i = 0; i + 1 < static_cast<int>(count); ++i) {
        // Point i owns vertices 2i and 2i + 1, and neighbouring points share two triangles: three
        // points make 6 vertices and 12 indices.
        const int a = 2 * i;
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    // Without a texture SDL blends by the renderer's draw blend mode, so the fade in alpha shows
    // only while that mode is a blending one.
    SDL_RenderGeometry(context.sdl, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

} // namespace gp
