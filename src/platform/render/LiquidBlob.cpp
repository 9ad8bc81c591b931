/*
 * Registers the blob's authored fields and, on creation, looks its kind up among the known
 * liquids, so that an unknown name raises an error listing the accepted ones.
 */
#include "platform/render/LiquidBlob.h"

#include "platform/core/ContentError.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LiquidKind.h"

namespace gp {

GIFTPIN_COMPONENT(LiquidBlob) {
    type.Field("kind", &LiquidBlob::kind)
        .Field("radius", &LiquidBlob::radius)
        .Field("sortingLayer", &LiquidBlob::sortingLayer)
        .Field("sortingOrder", &LiquidBlob::sortingOrder);
}

void LiquidBlob::OnCreate() {
    if (!FindLiquidKind(kind))
        throw ContentError("liquid kind \"" + kind + "\" is not a liquid; expected " +
                           LiquidKindsExpected());
}

} // namespace gp
