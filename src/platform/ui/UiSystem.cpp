#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiLayout.h"

namespace gp {

namespace {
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

UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_engine.AddSystem(*this);
}

UiSystem::~UiSystem() {
    m_engine.RemoveSystem(*this);
}

Component* UiSystem::TargetAt(Engine& engine, Vec2 point) {
    Component* top = nullptr;
    const Vec2 view = engine.GetInput().screenSize;
    for (const Canvas* canvas : CanvasesInOrder(engine))
        ForEachUiObject(*canvas, view, [&](const SceneObject& object, const UiBox& box) {
            if (!box.Contains(point))
                return;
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
    if (pressed && (input.pointerUp || !input.pointerHeld)) {
        m_pressed = nullptr;
        pressed->m_pressed = false;
        if (TargetAt(m_engine, input.pointerScreen) == pressed)
            pressed->Click();
    }
}

} // namespace gp
