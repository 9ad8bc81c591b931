#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gp {

/// Where a UI object sits, in logical pixels (x right, y down). Its box is `size` pixels,
/// centred on the anchor point of its parent's box (the whole view for an object right under
/// the canvas) moved by `offset`: anchor (0, 0) is the parent's top-left corner, (1, 1) its
/// bottom-right, (0.5, 0.5) its centre. The object's local position moves it further (pixels,
/// y down) and its local scale scales it and everything below it. An object without a UiRect
/// takes its parent's box. Authored fields: anchor, offset, size.
class UiRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset;
    Vec2 size{100.0f, 100.0f};
};

} // namespace gp
