#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace gp {

class SceneObject;

/// A control that calls one registered method when clicked: `method` of the component on
/// `target` (the component named by `component`, or else the first one that registers the
/// method). With `argument` set, the method is one that takes that object or a component of it
/// (`CanvasOff(Canvas&)`). The call runs guarded, like any engine call. While the pointer holds
/// it the button shrinks a little and its Image shows `pressedSprite` when one is set. Authored
/// fields: target, method, component, argument, pressedSprite.
class Button : public Component {
public:
    Handle<SceneObject> target;
    std::string method;
    std::string component; ///< a type name; empty: the first component with the method
    Handle<SceneObject> argument;
    std::string pressedSprite;

    /// Does what a pointer click does: calls the bound method, now. Returns false, calling
    /// nothing, when the button is not active and enabled or its canvas is hidden.
    bool Click();
    /// Whether its canvas shows it and it may take the pointer.
    bool Clickable() const;
    /// Held down by the pointer right now.
    bool IsPressed() const { return m_pressed; }
    /// Checks the binding once the scene is made; a bad binding is logged as an error.
    void OnStart() override;
    void OnDisable() override { m_pressed = false; }

private:
    friend class UiSystem;
    /// The component whose method the click calls; nullptr, with a message, when none fits.
    Component* Receiver(std::string& error) const;

    bool m_pressed = false;
};

} // namespace gp
