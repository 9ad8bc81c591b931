#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

#include <string>

namespace gp::test {

/// An engine whose UI takes the pointer, with one canvas at the root, and taps fed as the
/// harness feeds them: logical pixels of the 540 x 960 view.
class UiScene {
public:
    UiScene() : canvas(engine.CreateObject("Canvas").AddComponent<Canvas>()) {}

    /// A UI object under `parent` (the canvas when null) with a box.
    SceneObject& Add(const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                     SceneObject* parent = nullptr) {
        SceneObject& object = engine.CreateObject(name, parent ? parent : &canvas.Object());
        UiRect& rect = object.AddComponent<UiRect>();
        rect.anchor = anchor;
        rect.offset = offset;
        rect.size = size;
        return object;
    }
    /// The pointer goes down at a point and this frame runs.
    void Press(Vec2 point) {
        Input& input = engine.GetInput();
        input.pointerDown = input.pointerHeld = true;
        input.pointerScreen = point;
        engine.Tick();
    }
    /// The pointer comes up at a point and this frame runs.
    void Release(Vec2 point) {
        Input& input = engine.GetInput();
        input.pointerHeld = false;
        input.pointerUp = true;
        input.pointerScreen = point;
        engine.Tick();
    }
    void Tap(Vec2 point) {
        Press(point);
        Release(point);
    }

    Engine engine;
    Canvas& canvas;
};

} // namespace gp::test
