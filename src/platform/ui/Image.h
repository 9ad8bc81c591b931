#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace gp {

/// Fills its object's box with a sprite, or with plain colour when `sprite` is empty (a fade or
/// a dimmer). With blocksPointer, a tap on it is the UI's: the game under it does not see the
/// tap. Authored fields: sprite, color, blocksPointer.
class Image : public Component {
public:
    std::string sprite;
    Color color;
    bool blocksPointer = false;
};

} // namespace gp
