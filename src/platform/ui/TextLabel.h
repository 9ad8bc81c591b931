#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TextAlign.h"

#include <string>

namespace gp {

/// Text in its object's box, wrapped at the box's width and centred vertically, drawn in bold
/// DejaVu at the output's own resolution. Authored fields: text, fontSize (logical pixels),
/// color, alignment ("left", "center", "right").
class TextLabel : public Component {
public:
    std::string text; ///< as authored; change it with SetText so the trace sees it
    float fontSize = 32.0f;
    Color color;
    TextAlign alignment = TextAlign::Center;

    /// Shows new text and writes the trace event "label" with the object's path and the text.
    void SetText(std::string value);
    const std::string& Text() const { return text; }
};

} // namespace gp
