#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TextAlign.h"

#include <string>

namespace gp {

/// A one-line text entry (the menu's level field). A tap on it gives it the keyboard focus;
/// typed text goes to the focused field; Backspace deletes, Enter or a tap elsewhere ends the
/// entry. It draws its text (or the placeholder, faded, while empty) in its object's box; put an
/// Image on the same object for its background. Authored fields: text, placeholder, fontSize,
/// color, alignment.
class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    float fontSize = 32.0f;
    Color color{0.1f, 0.1f, 0.15f, 1.0f};
    TextAlign alignment = TextAlign::Center;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& Text() const { return text; }
    /// Adds typed UTF-8 text at the end.
    void Type(const std::string& typed) { text += typed; }
    /// Deletes the last character (a whole UTF-8 sequence).
    void Backspace();

    /// Gives this field the keyboard focus.
    void Focus();
    bool IsFocused() const { return Focused() == this; }
    /// The field that has the keyboard focus; nullptr when none.
    static InputField* Focused();
    /// Ends text entry: no field has the focus.
    static void ClearFocus();
    void OnDisable() override;
};

} // namespace gp
