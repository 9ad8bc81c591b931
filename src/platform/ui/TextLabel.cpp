/*
 * Registers the label's authored fields and replaces its text at run time, reporting it to the
 * trace.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

GIFTPIN_COMPONENT(TextLabel) {
    type.Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment);
}

void TextLabel::SetText(std::string value) {
    text = std::move(value);
    // Reads the member because `value` has been moved from; setting an equal text emits again.
    Trace::Emit("label", {{"object", Object().Path()}, {"text", text}});
}

} // namespace gp
