/*
 * Registers the UiRect component and binds anchor, offset and size by name.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(UiRect) {
    type.Field("anchor", &UiRect::anchor)
        .Field("offset", &UiRect::offset)
        .Field("size", &UiRect::size);
}

} // namespace gp
