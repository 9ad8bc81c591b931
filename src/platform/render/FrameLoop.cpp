#include "platform/render/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include "platform/core/FramePacer.h"

#include <emscripten.h>
#endif

#include <utility>

namespace gp {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
    std::function<bool(int)> frame;
    FramePacer pacer;
    double last = 0.0; ///< milliseconds of the previous refresh
};

PageLoop& Loop() {
    static PageLoop loop;
    return loop;
}

void Refresh() {
    PageLoop& loop = Loop();
    const double now = emscripten_get_now();
    const int frames = loop.pacer.Advance((now - loop.last) / 1000.0);
    loop.last = now;
    if (!loop.frame(frames)) {
        emscripten_cancel_main_loop();
        loop.frame = nullptr;
    }
}

} // namespace

void FrameLoop::Run(std::function<bool(int frames)> frame) {
    PageLoop& loop = Loop();
    loop.frame = std::move(frame);
    loop.last = emscripten_get_now();
    // 0 frames a second: the browser's requestAnimationFrame. Not an infinite loop: main
    // returns, and nothing on its stack is unwound under the loop.
    emscripten_set_main_loop(Refresh, 0, false);
}

bool FrameLoop::OwnedByPage() {
    return true;
}

#else

void FrameLoop::Run(std::function<bool(int frames)> frame) {
    while (frame(1)) {
    }
}

bool FrameLoop::OwnedByPage() {
    return false;
}

#endif

} // namespace gp
