#include "platform/render/DrawList.h"

#include "platform/core/Engine.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace gp {

const Component& DrawItem::Source() const {
    if (renderer)
        return *renderer;
    return *liquid.front();
}

std::vector<DrawItem> BuildDrawList(const Engine& engine) {
    std::vector<DrawItem> items;
    std::map<std::tuple<std::string, int, int>, size_t> liquids;
    size_t sequence = 0;
    engine.ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.Components()) {
            ++sequence;
            if (!component->IsActiveAndEnabled())
                continue;
            if (const auto* renderer = dynamic_cast<const WorldRenderer*>(component.get())) {
                items.push_back(
                    {renderer, {}, renderer->DrawLayer(), renderer->DrawOrder(), sequence});
            } else if (const auto* blob = dynamic_cast<const LiquidBlob*>(component.get())) {
                const int layer = blob->sortingLayer.Index();
                auto [at, added] =
                    liquids.try_emplace({blob->kind, layer, blob->sortingOrder}, items.size());
                if (added)
                    items.push_back({nullptr, {}, layer, blob->sortingOrder, sequence});
                items[at->second].liquid.push_back(blob);
            }
        }
    });
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence);
    });
    return items;
}

} // namespace gp
