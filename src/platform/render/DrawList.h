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

/// The world's active, enabled renderers and liquids in the order they are drawn: by sorting
/// layer, then sorting order, then scene order.
std::vector<DrawItem> BuildDrawList(const Engine& engine);

} // namespace gp
