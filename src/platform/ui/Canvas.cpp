#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(Canvas) {
    type.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

} // namespace gp
