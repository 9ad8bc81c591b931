/*
 * Turns a scene into a sorted list of things to draw, in two stages. Find walks the whole scene
 * and caches its renderers and blobs; Build repeats that walk only when the engine or its scene
 * version differs, then filters, groups and sorts the cached entries anew. The cache holds raw
 * pointers, so it relies on the version changing whenever a component goes away.
 */
#include "platform/render/DrawList.h"

#include "platform/core/Engine.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <tuple>

namespace gp {

const Component& DrawItem::Source() const {
    if (renderer)
        return *renderer;
    // Build gives an item without a renderer its first blob at once, so the vector is not empty
    // here.
    return *liquid.front();
}

void DrawList::Find(const Engine& engine) {
    m_engine = &engine;
    m_version = engine.SceneVersion();
    m_found.clear();
    size_t sequence = 0;
    engine.ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.Components()) {
            // Counts components of other types too: the numbers have gaps but still rise in scene
            // order, which is all the sort needs.
            ++sequence;
            if (const auto* renderer = dynamic_cast<const WorldRenderer*>(component.get()))
                m_found.push_back({renderer, nullptr, sequence});
            else if (const auto* blob = dynamic_cast<const LiquidBlob*>(component.get()))
                m_found.push_back({nullptr, blob, sequence});
        }
    });
}

const std::vector<DrawItem>& DrawList::Build(const Engine& engine) {
    if (&engine != m_engine || engine.SceneVersion() != m_version)
        Find(engine);
    m_items.clear();
    m_dormant.clear();
    // A liquid's blobs join the item of the first blob of their kind, layer and order.
    std::vector<size_t> liquids;
    for (const Found& found : m_found) {
        if (const WorldRenderer* renderer = found.renderer) {
            if (renderer->IsActiveAndEnabled())
                m_items.push_back(
                    {renderer, {}, renderer->DrawLayer(), renderer->DrawOrder(), found.sequence});
            else
                m_dormant.push_back(renderer);
            continue;
        }
        const LiquidBlob& blob = *found.blob;
        if (!blob.IsActiveAndEnabled())
            continue;
        const int layer = blob.sortingLayer.Index();
        const auto same = std::find_if(liquids.begin(), liquids.end(), [&](size_t at) {
            const DrawItem& item = m_items[at];
            return item.layer == layer && item.order == blob.sortingOrder &&
                   item.liquid.front()->kind == blob.kind;
        });
        if (same != liquids.end()) {
            m_items[*same].liquid.push_back(&blob);
            continue;
        }
        // An index, not a pointer, because m_items may reallocate as it grows. It is good only
        // until the sort below moves the items.
        liquids.push_back(m_items.size());
        m_items.push_back({nullptr, {&blob}, layer, blob.sortingOrder, found.sequence});
    }
    std::stable_sort(m_items.begin(), m_items.end(), [](const DrawItem& a, const DrawItem& b) {
        return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence);
    });
    return m_items;
}

} // namespace gp
