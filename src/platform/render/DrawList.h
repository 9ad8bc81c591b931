#pragma once

#include <cstddef>
#include <vector>

namespace gp {

class Component;
class Engine;
class LiquidBlob;
class WorldRenderer;

/// One thing the world pass draws: a renderer, or all blobs of one liquid kind that share a
/// sorting layer and order (drawn where the first of them comes in scene order).
struct DrawItem {
    const WorldRenderer* renderer = nullptr; ///< null for a liquid
    std::vector<const LiquidBlob*> liquid;   ///< the blobs of a liquid, in scene order
    int layer = 0;                           ///< index in kSortingLayers
    int order = 0;                           ///< sorting order within the layer
    size_t sequence = 0;                     ///< scene order

    /// The renderer, or the first blob of the liquid.
    const Component& Source() const;
};

/// What the world pass draws, frame after frame. The scene's renderers and liquids are found
/// again only when its objects or components changed (Engine::SceneVersion); which of them are
/// drawn, and in what order, is worked out at every Build.
class DrawList {
public:
    /// The world's active, enabled renderers and liquids in the order they are drawn: by sorting
    /// layer, then sorting order, then scene order. Valid until the next Build.
    const std::vector<DrawItem>& Build(const Engine& engine);
    /// The renderers the last Build left out, switched off or under an inactive object: what the
    /// scene may show later.
    const std::vector<const WorldRenderer*>& Dormant() const { return m_dormant; }

private:
    struct Found {
        const WorldRenderer* renderer = nullptr;
        const LiquidBlob* blob = nullptr;
        size_t sequence = 0;
    };
    void Find(const Engine& engine);

    const Engine* m_engine = nullptr;
    unsigned long long m_version = 0;
    std::vector<Found> m_found; // in scene order
    std::vector<DrawItem> m_items;
    std::vector<const WorldRenderer*> m_dormant;
};

} // namespace gp
