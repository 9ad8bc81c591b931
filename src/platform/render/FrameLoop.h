#pragma once

#include <functional>

namespace gp {

/// The display's frame loop as the platform runs it. On the desktop the window paces the loop
/// (vsync or its own clock) and every refresh is one game frame. In the browser the page owns
/// the loop: its frame callback (requestAnimationFrame) comes at the display's own rate and a
/// FramePacer turns those refreshes into frames of 1/60 s, so the engine's fixed steps and the
/// game's behaviour are the same as on the desktop.
class FrameLoop {
public:
    /// Calls `frame` at each refresh with the number of game frames due (on the desktop always
    /// 1, in the browser 0 or more) until it returns false. On the desktop the loop runs here.
    /// In the browser Run returns at once and the page's frame callback calls `frame` from then
    /// on, so `frame` must own, or outlive, what it uses.
    static void Run(std::function<bool(int frames)> frame);
    /// Whether the page owns the loop (the browser): Run returns before the loop ends, and the
    /// program cannot leave by itself, since a page cannot close its own tab.
    static bool OwnedByPage();
};

} // namespace gp
