#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace gp {

class Button;
class Component;
class Engine;

/// Gives the pointer to the UI first, at the start of each frame (EngineSystem::BeginFrame).
/// The UI's pointer targets are active, clickable buttons, active input fields and images with
/// blocksPointer, in canvases that show; the topmost under the pointer wins. When the pointer
/// goes down on a target, the UI takes it: Input::pointerDown is cleared for that frame, so the
/// game never sees that tap. A button clicks when the pointer is released over it (a press and
/// release in one frame clicks at once); a tap on an input field focuses it, a tap anywhere
/// else ends text entry. Make one for each engine that takes input (the app, the harness).
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    ~UiSystem() override;

    void BeginFrame() override;
    /// The topmost pointer target at a point of the logical view; nullptr when the game's.
    static Component* TargetAt(Engine& engine, Vec2 point);

private:
    Engine& m_engine;
    Handle<Button> m_pressed;
};

} // namespace gp
