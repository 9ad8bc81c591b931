#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace gp {

class Engine;
class Renderer;

/// How the window opens.
struct WindowSettings {
    std::string title = "GiftPin";
    int width = 540; ///< window size in screen points; the game view keeps 9:16 inside it
    int height = 960;
    bool vsync = true;
};

/// The game's window: resizable and high-DPI aware, showing the game view letterboxed at its
/// aspect, drawn by an accelerated renderer with vsync (SDL's software renderer when no
/// accelerated one opens). It turns mouse and touch into the engine's pointer (Input, in logical
/// pixels of the view, bars removed), typed text into the focused InputField, Escape and the
/// Back key into the engine's Back key (Input::backPressed), and a close request into
/// Engine::Quit. The app's frame loop:
///   while (window.PollEvents(engine)) { engine.Tick(); window.Present(engine); }
class Window {
public:
    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// Opens the window and its renderer; false, with a message, when there is no display.
    bool Open(const WindowSettings& settings, std::string& error);
    /// Handles the events that are waiting. Returns false once the engine was asked to quit
    /// (window closed, or Engine::Quit from the game or a Back key that nothing took).
    bool PollEvents(Engine& engine);
    /// Draws the engine's frame and shows it, at most 60 frames a second.
    void Present(Engine& engine);
    /// The renderer drawing into the window (screenshots of what is shown).
    Renderer& GetRenderer();
    /// Whether the renderer is an accelerated one.
    bool Accelerated() const;
    /// The point of the game view (logical pixels) under a point of the window (screen points).
    Vec2 WindowToView(Vec2 point, Vec2 view) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gp
