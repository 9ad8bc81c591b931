#pragma once

#include "platform/core/Math.h"

namespace gp {

/// The primary pointer as the game sees it this frame; fed by device events or the script.
struct Input {
    bool pointerDown = false; ///< went down this frame
    bool pointerHeld = false; ///< is down now
    bool pointerUp = false;   ///< went up this frame
    Vec2 pointerScreen;       ///< pixels from the top-left of the game view
    /// The Back key (Escape on a keyboard) went down this frame. A component that acts on it
    /// clears it; one that nobody took gets the platform's own Back (Engine::SetBackAction).
    bool backPressed = false;
    Vec2 screenSize{540.0f, 960.0f};
};

} // namespace gp
