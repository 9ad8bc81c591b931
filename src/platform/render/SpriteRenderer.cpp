#include "platform/render/SpriteRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("size", &SpriteRenderer::size)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingLayer", &SpriteRenderer::sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX);
}

} // namespace gp
