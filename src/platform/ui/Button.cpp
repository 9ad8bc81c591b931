/*
 * Binds a button to a registered method by name and calls it on a click. Receiver resolves the
 * target, the component and the method; OnStart runs it once just to log a bad binding early, and
 * Click runs it again for the actual call, so changes to the fields take effect.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"

namespace gp {

GIFTPIN_COMPONENT(Button) {
    type.Field("target", &Button::target)
        .Field("method", &Button::method)
        .Field("component", &Button::component)
        .Field("argument", &Button::argument)
        .Field("pressedSprite", &Button::pressedSprite);
}

namespace {
// Methods that take an object are registered in a separate map, so the same name can be found with
// an argument and missing without one. A component with no type info has no methods.
bool HasMethod(const Component& c, const std::string& method, bool withArgument) {
    const TypeInfo* type = c.Type();
    return type && (withArgument ? type->objectMethods.count(method) : type->methods.count(method));
}
} // namespace

bool Button::Clickable() const {
    const Canvas* canvas = Canvas::Of(Object());
    return IsActiveAndEnabled() && canvas && canvas->IsActiveAndEnabled();
}

Component* Button::Receiver(std::string& error) const {
    const std::string where = "button \"" + Object().Path() + "\": ";
    SceneObject* object = target.Get();
    if (!object) {
        error = where + "no target object (field \"target\")";
        return nullptr;
    }
    const bool withArgument = argument.Get() != nullptr;
    Component* receiver = nullptr;
    if (!component.empty()) {
        receiver = object->GetComponent(component);
        if (!receiver) {
            error = where + "the target \"" + object->Path() + "\" has no " + component;
            return nullptr;
        }
        // Dropping the receiver leads to the shared message below, which names the method and the
        // kind that was looked for.
        if (!HasMethod(*receiver, method, withArgument))
            receiver = nullptr;
    } else {
        // Components are tried in their order on the object, and the first with a matching method
        // wins.
        for (const auto& c : object->Components())
            if (HasMethod(*c, method, withArgument)) {
                receiver = c.get();
                break;
            }
    }
    if (!receiver) {
        const std::string owner =
            component.empty() ? "no component of \"" + object->Path() + "\"" : component;
        error =
            where + owner + " has a method \"" + method + "\"" +
            (withArgument ? " that takes an object (field \"argument\" is set)"
                          : " that takes nothing (set \"argument\" for one that takes an object)");
    }
    return receiver;
}

void Button::OnStart() {
    std::string error;
    if (!Receiver(error))
        Log::Error(error);
}

bool Button::Click() {
    if (!Clickable())
        return false;
    std::string error;
    Component* receiver = Receiver(error);
    if (!receiver) {
        Log::Error(error);
        // False is kept for a button that cannot be clicked; a click on a bad binding still counts
        // as taken.
        return true;
    }
    const TypeInfo& type = *receiver->Type();
    // The argument is read now: the object may have changed since the scene was made.
    SceneObject* given = argument.Get();
    // Receiver has already found the method in the map that fits `argument`, so the lookup with
    // at() finds it.
    GetEngine().Guard(*receiver, method.c_str(), [&] {
        if (given)
            type.objectMethods.at(method)(*receiver, *given);
        else
            type.methods.at(method)(*receiver);
    });
    return true;
}

} // namespace gp
