#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Renderer;

namespace gp {

class Engine;

/// One pixel of a drawn frame.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

/// Draws frames of an engine: the world through its main camera (Camera::Main) into the game
/// view, letterboxed to the view's aspect (Input::screenSize, 540 x 960 logical pixels), then its
/// canvases on top. It draws into a Window, or offscreen into memory with no display at all.
class Renderer {
public:
    /// An offscreen renderer of width x height pixels (SDL's software renderer on a surface);
    /// nullptr, with a message, when SDL cannot make one.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string& error);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    /// Draws the engine's scene as it is now: call after Engine::Tick. The world's active,
    /// enabled renderers go in the order of DrawList (DrawList.h), then the canvases.
    void Draw(Engine& engine);
    int Width() const;
    int Height() const;
    /// A pixel of the last frame drawn, counted in output pixels from the top-left.
    Pixel PixelAt(int x, int y) const;
    /// Writes the last frame drawn as a PNG file.
    bool SavePng(const std::filesystem::path& png, std::string& error) const;
    /// Whether sprites drawn in the last frame still wait for their own size to be rasterised.
    bool SpritesPending() const;

private:
    friend class Window;
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    /// A renderer drawing through a window's SDL renderer, which stays the window's.
    static std::unique_ptr<Renderer> ForWindow(SDL_Renderer* target);

    std::unique_ptr<Impl> m_impl;
};

/// Draws the engine's scene offscreen at the game view's size and writes it as a PNG; needs no
/// display. False, with a message, when it cannot.
bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string& error);

} // namespace gp
