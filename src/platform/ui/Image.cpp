/*
 * Registers the Image component and binds its three authored fields by name.
 */
#include "platform/ui/Image.h"

#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(Image) {
    type.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("blocksPointer", &Image::blocksPointer);
}

} // namespace gp
