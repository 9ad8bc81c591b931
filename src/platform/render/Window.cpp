/*
 * Opens an SDL window with a renderer, turns its events into engine input and shows frames at a
 * steady pace. Open has to succeed before events are polled or frames presented, because both use
 * the window and renderers it stores in Impl. In each pass of the app's loop PollEvents empties
 * the SDL queue, sending keys to HandleKey, text to the focused field and other events to
 * HandlePointer, which places the pointer through WindowToView. Present then draws the frame,
 * waits for its time if the clock paces it, and shows it.
 */
#include "platform/render/Window.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/InputField.h"

#include <SDL.h>

#include <string>

namespace gp {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
// SDL finger ids are signed, so -1 can mark that no touch holds the pointer.
constexpr SDL_FingerID kNoFinger = -1;
} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool accelerated = false;
    SDL_FingerID finger = kNoFinger; ///< the touch that is the pointer
    bool paceByClock = true;         ///< no vsync at 60 Hz: frames wait for their time
    Uint64 nextFrame = 0;            ///< performance counter at which the next frame is shown

    // The Renderer goes before the SDL renderer it was made from, and that one before its window.
    // If Open could not create the window, both pointers are null and Open has already quit the
    // video subsystem, so it is not quit a second time here.
    ~Impl() {
        renderer.reset();
        if (sdl)
            SDL_DestroyRenderer(sdl);
        if (window)
            SDL_DestroyWindow(window);
        if (window || sdl)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void HandlePointer(Engine& engine, const SDL_Event& event, const Window& owner);
    void HandleKey(Engine& engine, const SDL_KeyboardEvent& key);
};

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() = default;

bool Window::Open(const WindowSettings& settings, std::string& error) {
    // Touches come as finger events only; the pointer is fed from each kind once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to a driver that shows nothing, where the game would run
    // unseen until killed; such a driver serves only when it is asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A null `asked` has to be ruled out before the comparison. With SDL_VIDEODRIVER unset a
    // "dummy" driver is refused; with it set to "dummy" the same driver is accepted.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display to open a window on (only SDL's \"" + driver + "\" video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Impl& impl = *m_impl;
    impl.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl.window) {
        // The message is read before the subsystem is quit, since later SDL calls may replace it.
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    impl.sdl = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Recorded before the software fallback below, so it stays false when only that one opens.
    impl.accelerated = impl.sdl != nullptr;
    if (!impl.sdl)
        impl.sdl = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
    // The window stays in Impl on this path; the destructor releases it and quits the video
    // subsystem.
    if (!impl.sdl) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    impl.renderer = Renderer::ForWindow(impl.sdl);
    SDL_DisplayMode mode{};
    // SDL reports whole hertz, so a 59.94 Hz screen may read as 59 and still counts as 60.
    const bool sixty = SDL_GetWindowDisplayMode(impl.window, &mode) == 0 &&
                       mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    // Vsync alone is enough only at about 60 Hz. On a 144 Hz screen it would let through 144
    // frames a second, so the clock in Present holds them back; an unknown rate, reported as 0, is
    // paced by the clock too.
    impl.paceByClock = !(impl.accelerated && settings.vsync && sixty);
#ifdef __EMSCRIPTEN__
    impl.paceByClock = false; // the page's frame callback keeps the time (FrameLoop)
#endif
    // SDL may start with text input switched on; PollEvents turns it on again once a field has
    // focus.
    SDL_StopTextInput();
    return true;
}

Renderer& Window::GetRenderer() {
    return *m_impl->renderer;
}

bool Window::Accelerated() const {
    return m_impl->accelerated;
}

// Scales window points to output pixels, then takes off the letterbox offset and scales the box to
// the view. With a window 800 wide, an output 1600 wide, a box at x 260 that is 1080 wide and a
// view of 540, x 200 becomes 400 and then (400 - 260) * 540 / 1080 = 70. A point over a bar falls
// outside the view: x 100 gives -30.
Vec2 Window::WindowToView(Vec2 point, Vec2 view) const {
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(m_impl->window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(m_impl->sdl, &outputWidth, &outputHeight);
    // On a high-DPI screen the output has more pixels than the window has points.
    const float x = point.x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth);
    const float y = point.y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight);
    const SDL_Rect box = Letterbox(outputWidth, outputHeight, view);
    return {(x - static_cast<float>(box.x)) * view.x / static_cast<float>(box.w),
            (y - static_cast<float>(box.y)) * view.y / static_cast<float>(box.h)};
}

// Feeds one mouse or touch event into Input. The position is set before the press or release
// flags, so they go with the place where the event happened.
void Window::Impl::HandlePointer(Engine& engine, const SDL_Event& event, const Window& owner) {
    Input& input = engine.GetInput();
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    auto place = [&](float x, float y) {
        input.pointerScreen = owner.WindowToView({x, y}, input.screenSize);
    };
    auto down = [&] {
        input.pointerDown = true;
        input.pointerHeld = true;
    };
    // A release counts only if the pointer was held, so one whose press was never taken here
    // raises no pointerUp.
    auto up = [&] {
        input.pointerUp = input.pointerHeld;
        input.pointerHeld = false;
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        place(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        event.type == SDL_MOUSEBUTTONDOWN ? down() : up();
        return;
    case SDL_MOUSEMOTION:
        // While a finger is the pointer, mouse movement must not pull it away.
        if (event.motion.which != SDL_TOUCH_MOUSEID && finger == kNoFinger)
            place(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return;
    case SDL_FINGERDOWN:
        // The first finger down stays the pointer until it lifts; further fingers are ignored.
        if (finger != kNoFinger)
            return;
        finger = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window: 0.5 in a window 540 wide is point
        // 270.
        place(event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h));
        down();
        return;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (event.tfinger.fingerId != finger)
            return;
        place(event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h));
        if (event.type == SDL_FINGERUP) {
            finger = kNoFinger;
            up();
        }
        return;
    default:
        return;
    }
}

void Window::Impl::HandleKey(Engine& engine, const SDL_KeyboardEvent& key) {
    InputField* field = InputField::Focused();
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // A held key sends repeats, and only its first press counts as Back. Backspace below has
        // no such test, so holding it keeps deleting.
        if (key.repeat == 0)
            engine.GetInput().backPressed = true;
        return;
    case SDLK_BACKSPACE:
        if (field)
            field->Backspace();
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        InputField::ClearFocus();
        return;
    default:
        return;
    }
}

bool Window::PollEvents(Engine& engine) {
    Impl& impl = *m_impl;
    SDL_Event event;
    // The quit test comes before the poll, so after a close request the remaining events stay in
    // the queue.
    while (!engine.QuitRequested() && SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            engine.Quit();
            break;
        case SDL_KEYDOWN:
            impl.HandleKey(engine, event.key);
            break;
        case SDL_TEXTINPUT:
            if (InputField* field = InputField::Focused())
                field->Type(event.text.text);
            break;
        default:
            impl.HandlePointer(engine, event, *this);
            break;
        }
    }
    // The on-screen keyboard and text events are on only while a field takes text.
    const bool typing = InputField::Focused() != nullptr;
    // Focus is looked at after the events, as Enter may just have dropped it. SDL is called only
    // when the state differs, not on each frame.
    if (typing != (SDL_IsTextInputActive() == SDL_TRUE))
        typing ? SDL_StartTextInput() : SDL_StopTextInput();
    return !engine.QuitRequested();
}

void Window::Present(Engine& engine) {
    Impl& impl = *m_impl;
    impl.renderer->Draw(engine);
    if (impl.paceByClock) {
        // Frames keep to a clock of 1/60 s; one that is late by a whole frame restarts it.
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        // Length of a frame in counter ticks: at 10,000,000 ticks a second it is 166,666.
        const auto period = static_cast<Uint64>(kFrameSeconds * static_cast<double>(frequency));
        Uint64 now = SDL_GetPerformanceCounter();
        // The comparison also keeps the unsigned subtraction from wrapping. The delay is cut to
        // whole milliseconds, but the next time is counted from the schedule and not from the
        // wake-up, so the error does not add up.
        if (impl.nextFrame > now)
            SDL_Delay(static_cast<Uint32>((impl.nextFrame - now) * 1000 / frequency));
        now = SDL_GetPerformanceCounter();
        // With nextFrame 1000 and period 166, a frame at 1100 keeps the schedule and the next is
        // due at 1166; a frame at 1200 is too late, so the next is due at 1366.
        impl.nextFrame = impl.nextFrame + period < now ? now + period : impl.nextFrame + period;
    }
    SDL_RenderPresent(impl.sdl);
}

} // namespace gp
