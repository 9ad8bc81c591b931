/*
 * Routes the pointer to the UI ahead of the game and keeps one such system per engine, counted by
 * its canvases. At the start of a frame a press looks up the topmost target, moves the focus, and
 * holds a button until the pointer is released; the release looks up the target again to decide on
 * a click.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiLayout.h"

#include <map>
#include <memory>

namespace gp {

namespace {
// Buttons and fields are sought before images, so a blocking background on the same object cannot
// take their tap, whatever the component order.
Component* PointerTarget(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* button = dynamic_cast<Button*>(c.get()))
            return button;
        if (auto* field = dynamic_cast<InputField*>(c.get()))
            return field;
    }
    for (const auto& c : object.Components())
        if (auto* image = dynamic_cast<Image*>(c.get()))
            if (image->blocksPointer && image->IsActiveAndEnabled())
                return image;
    return nullptr;
}
} // namespace

namespace {
struct Attached {
    std::unique_ptr<UiSystem> system;
    int canvases = 0;
};

std::map<const Engine*, Attached>& Systems() {
    static std::map<const Engine*, Attached> systems;
    return systems;
}
} // namespace

void UiSystem::Attach(Engine& engine) {
    Attached& attached = Systems()[&engine];
    if (attached.canvases++ == 0) {
        attached.system.reset(new UiSystem(engine));
        engine.AddSystem(*attached.system);
    }
}

void UiSystem::Detach(Engine& engine) {
    auto found = Systems().find(&engine);
    if (found == Systems().end() || --found->second.canvases > 0)
        return;
    // Canvases are freed only between the frame's system calls, never inside BeginFrame.
    engine.RemoveSystem(*found->second.system);
    // Destroys the system, so the engine must have let go of it first.
    Systems().erase(found);
}

Component* UiSystem::TargetAt(Engine& engine, Vec2 point) {
    Component* top = nullptr;
    const Vec2 view = engine.GetInput().screenSize;
    CanvasList canvases;
    for (const Canvas* canvas : canvases.InOrder(engine))
        ForEachUiObject(*canvas, view, [&](const SceneObject& object, const UiBox& box) {
            if (!box.Contains(point))
                return;
            // The walk runs back to front, so the last hit is the topmost. Children are tested
            // even where their parent's box misses the point.
            if (Component* target = PointerTarget(object))
                top = target;
        });
    return top;
}

void UiSystem::BeginFrame() {
    Input& input = m_engine.GetInput();
    if (input.pointerDown) {
        Component* target = TargetAt(m_engine, input.pointerScreen);
        auto* field = dynamic_cast<InputField*>(target);
        if (field)
            field->Focus();
        else
            InputField::ClearFocus();
        if (auto* button = dynamic_cast<Button*>(target)) {
            button->m_pressed = true;
            m_pressed = button;
        }
        if (target)
            input.pointerDown = false;
    }
    Button* pressed = m_pressed.Get();
    // Also ends a press when the pointer is no longer held but no release was reported. It follows
    // the press handling so that both can happen in one frame.
    if (pressed && (input.pointerUp || !input.pointerHeld)) {
        m_pressed = nullptr;
        // Cleared before the lookup so the button is tested at full size: one 100 wide spans 3.5
        // to 96.5 while held, yet a release at 98 still clicks.
        pressed->m_pressed = false;
        if (TargetAt(m_engine, input.pointerScreen) == pressed)
            pressed->Click();
    }
}

} // namespace gp
