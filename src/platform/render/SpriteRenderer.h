#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace gp {

/// Draws one sprite (an SVG of content/sprites) centred on its object, `size` world units
/// across before the object's scale; a negative scale flips it. Drawn in sorting-layer order,
/// then by sorting order, then in scene order.
class SpriteRenderer : public Component {
public:
    std::string sprite;            ///< file stem in content/sprites ("santa")
    Vec2 size{1.0f, 1.0f};         ///< world units at scale 1
    Color color;                   ///< tint and alpha
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    bool flipX = false;
};

} // namespace gp
