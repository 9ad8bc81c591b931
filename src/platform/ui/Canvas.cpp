/*
 * Registers the canvas type, finds the canvas of an object, and matches each Attach to the
 * UiSystem with a Detach when the canvas is destroyed.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiSystem.h"

namespace gp {

GIFTPIN_COMPONENT(Canvas) {
    type.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas* Canvas::Of(const SceneObject& object) {
    // Nested canvases resolve to the innermost one.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

void Canvas::OnCreate() {
    UiSystem::Attach(GetEngine());
}

void Canvas::OnDestroy() {
    UiSystem::Detach(GetEngine());
}

} // namespace gp
