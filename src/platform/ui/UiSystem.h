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
/// else ends text entry. An engine has one while it has a canvas: canvases attach it when they
/// are created and detach it when they are destroyed, so the app, the harness and tests need do
/// nothing but feed the pointer and tick.
class UiSystem : public EngineSystem {
public:
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    ~UiSystem() override = default;

    void BeginFrame() override;
    /// The topmost pointer target at a point of the logical view; nullptr when the game's.
    static Component* TargetAt(Engine& engine, Vec2 point);
    /// Counts one more canvas of the engine; the first makes the engine's UI system.
    static void Attach(Engine& engine);
    /// Counts one canvas fewer; the last removes the engine's UI system.
    static void Detach(Engine& engine);

private:
    explicit UiSystem(Engine& engine) : m_engine(engine) {}

    Engine& m_engine;
    Handle<Button> m_pressed;
};

} // namespace gp
