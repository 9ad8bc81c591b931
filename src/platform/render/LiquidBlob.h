#pragma once

#include "platform/core/Component.h"
#include "platform/render/SortingLayer.h"

#include <string>

namespace gp {

/// One drop of a liquid. The renderer draws all active blobs of one kind, layer and order as a
/// single body: neighbours closer than about two radii merge, with a bright rim, a shine under
/// the top surface and, for lava, a glow. Put it on the blob instead of a sprite. Authored
/// fields: kind ("lava" or "water"), radius (world units), sortingLayer, sortingOrder.
class LiquidBlob : public Component {
public:
    std::string kind = "lava";
    float radius = 0.3f;
    SortingLayer sortingLayer{"Elements"};
    int sortingOrder = 0;

    /// Checks the kind names a liquid; throws ContentError.
    void OnCreate() override;
};

} // namespace gp
