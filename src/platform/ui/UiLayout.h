#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <vector>

namespace gp {

class Canvas;
class Engine;
class SceneObject;

/// A UI object's box in logical pixels of the game view (top-left origin, y down), with the
/// scale its parents and it apply to what lies below.
struct UiBox {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float scale = 1.0f;

    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < x + w && point.y >= y && point.y < y + h;
    }
};

/// The canvases of a scene, frame after frame: found again only when its objects or components
/// changed (Engine::SceneVersion).
class CanvasList {
public:
    /// The canvases that show, back to front: active and enabled, by sortingOrder, then scene
    /// order. Valid until the next call.
    const std::vector<const Canvas*>& InOrder(const Engine& engine);

private:
    const Engine* m_engine = nullptr;
    unsigned long long m_version = 0;
    std::vector<const Canvas*> m_all; // in scene order
    std::vector<const Canvas*> m_shown;
};

/// Which objects of a canvas ForEachUiObject visits.
enum class UiObjects {
    Shown,     ///< the active ones
    ShownOrNot ///< inactive ones and what lies under them too
};

/// Visits the canvas's objects with their boxes, each parent before its children, so a later
/// object is drawn over an earlier one. An object that holds another canvas belongs to that
/// canvas and is skipped, with everything under it.
void ForEachUiObject(const Canvas& canvas, Vec2 view,
                     const std::function<void(const SceneObject&, const UiBox&)>& visit,
                     UiObjects which = UiObjects::Shown);

/// The box of one object of a canvas (the whole view when it is not under one).
UiBox BoxOf(const SceneObject& object, Vec2 view);

} // namespace gp
