#pragma once

#include "platform/core/Component.h"

namespace gp {

class SceneObject;

/// A screen-space layer drawn on top of the world, laid out in the logical game view of
/// 540 x 960 pixels (Input::screenSize) whatever the window's size. Its UI objects are the
/// objects below it; a disabled canvas hides them and takes no pointer. Canvases draw by
/// sortingOrder, then in scene order. Authored field: sortingOrder.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    /// The canvas an object belongs to: its own, else its nearest parent's; nullptr if none.
    static Canvas* Of(const SceneObject& object);
    /// The engine's UI takes the pointer while it has a canvas (UiSystem).
    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace gp
