/*
 * Turns the tree of objects under a canvas into boxes in view pixels. Each box is computed from
 * its parent's box alone, so the walk down from the canvas and the climb up from a single object
 * share one step and agree. The canvas's own object takes the whole view at scale 1. The list of
 * canvases is cached by engine and scene version, while which of them show is decided anew on each
 * call.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
// A held button shrinks by this much, with everything on it.
constexpr float kPressedScale = 0.93f;

// The x scale alone is handed down to children; the y scale affects just this object's height. The
// absolute value keeps a mirrored object's box from having a negative size.
UiBox ChildBox(const SceneObject& object, const UiBox& parent) {
    const Button* button = object.GetComponent<Button>();
    const float pressed = button && button->IsPressed() ? kPressedScale : 1.0f;
    const float scale = parent.scale * std::abs(object.LocalScale().x) * pressed;
    const UiRect* rect = object.GetComponent<UiRect>();
    if (!rect) {
        // Without its own rect it covers the parent's box, shrunk about its centre.
        const float f = scale / parent.scale;
        // A held button without a rect, in a parent at x 0 and 200 wide, has f = 0.93: x becomes 7
        // and the width 186.
        return {parent.x + parent.w * (1.0f - f) / 2.0f, parent.y + parent.h * (1.0f - f) / 2.0f,
                parent.w * f, parent.h * f, scale};
    }
    // Uses the parent's scale, not this object's, so a button shrinks about its own centre when
    // held instead of sliding towards the anchor.
    const Vec2 moved = (rect->offset + object.LocalPosition()) * parent.scale;
    const float cx = parent.x + rect->anchor.x * parent.w + moved.x;
    const float cy = parent.y + rect->anchor.y * parent.h + moved.y;
    const float w = rect->size.x * scale;
    const float h = rect->size.y * std::abs(object.LocalScale().y) * parent.scale * pressed;
    return {cx - w / 2.0f, cy - h / 2.0f, w, h, scale};
}

void Walk(const SceneObject& object, const UiBox& parent,
          const std::function<void(const SceneObject&, const UiBox&)>& visit, UiObjects which) {
    // Testing the object's own flag is enough, since the walk never goes below an inactive parent.
    if ((which == UiObjects::Shown && !object.ActiveSelf()) || object.IsDestroyed() ||
        object.GetComponent<Canvas>())
        return;
    const UiBox box = ChildBox(object, parent);
    visit(object, box);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Walk(object.Child(i), box, visit, which);
}
} // namespace

const std::vector<const Canvas*>& CanvasList::InOrder(const Engine& engine) {
    if (&engine != m_engine || engine.SceneVersion() != m_version) {
        m_engine = &engine;
        m_version = engine.SceneVersion();
        m_all.clear();
        engine.ForEachObject([&](SceneObject& object) {
            if (const Canvas* canvas = object.GetComponent<Canvas>())
                m_all.push_back(canvas);
        });
    }
    m_shown.clear();
    for (const Canvas* canvas : m_all)
        if (canvas->IsActiveAndEnabled())
            m_shown.push_back(canvas);
    // Stable, so equal orders keep scene order: orders 1, 0, 1 give the second canvas, then the
    // first, then the third.
    std::stable_sort(m_shown.begin(), m_shown.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return m_shown;
}

void ForEachUiObject(const Canvas& canvas, Vec2 view,
                     const std::function<void(const SceneObject&, const UiBox&)>& visit,
                     UiObjects which) {
    const SceneObject& root = canvas.Object();
    const UiBox whole{0.0f, 0.0f, view.x, view.y, 1.0f};
    visit(root, whole);
    for (size_t i = 0; i < root.ChildCount(); ++i)
        Walk(root.Child(i), whole, visit, which);
}

UiBox BoxOf(const SceneObject& object, Vec2 view) {
    const Canvas* canvas = Canvas::Of(object);
    const UiBox whole{0.0f, 0.0f, view.x, view.y, 1.0f};
    if (!canvas || &canvas->Object() == &object)
        return whole;
    // Climbs to the canvas, then applies each parent's box on the way back down.
    return ChildBox(object, BoxOf(*object.Parent(), view));
}

} // namespace gp
