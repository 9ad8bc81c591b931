/*
 * Registers the text entry component, edits its UTF-8 text and keeps the single keyboard focus
 * that all fields share, a static handle that focusing one field takes from another.
 */
#include "platform/ui/InputField.h"

#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(InputField) {
    type.Field("text", &InputField::text)
        .Field("placeholder", &InputField::placeholder)
        .Field("fontSize", &InputField::fontSize)
        .Field("color", &InputField::color)
        .Field("alignment", &InputField::alignment);
}

namespace {
Handle<InputField>& FocusedField() {
    static Handle<InputField> focused;
    return focused;
}
} // namespace

void InputField::Backspace() {
    // Continuation bytes of UTF-8 are 10xxxxxx: drop them with the byte that leads them.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    // For "é" (bytes C3 A9) the loop drops A9 and this drops C3; empty text stays empty.
    if (!text.empty())
        text.pop_back();
}

void InputField::Focus() {
    FocusedField() = this;
}

InputField* InputField::Focused() {
    InputField* field = FocusedField().Get();
    // A field that is hidden or disabled never counts as focused.
    return field && field->IsActiveAndEnabled() ? field : nullptr;
}

void InputField::ClearFocus() {
    FocusedField() = nullptr;
}

void InputField::OnDisable() {
    if (IsFocused())
        ClearFocus();
}

} // namespace gp
