#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp {

/// Prints pixels in failure messages.
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
               << ")";
}

} // namespace gp

namespace gp::test {

/// Sprites come from tests/fixtures/sprites while it lives: red, white, halves (red left, blue
/// right, 2:1), halves_round (the same, said to look alike at any angle), tile_green,
/// tile_yellow.
class FixtureSprites {
public:
    FixtureSprites() : m_saved(SpriteLibrary::Directory()) {
        SpriteLibrary::SetDirectory(std::filesystem::path(GIFTPIN_TEST_FIXTURES) / "sprites");
    }
    FixtureSprites(const FixtureSprites&) = delete;
    FixtureSprites& operator=(const FixtureSprites&) = delete;
    ~FixtureSprites() { SpriteLibrary::SetDirectory(m_saved); }

private:
    std::filesystem::path m_saved;
};

/// The log messages of a given level while it lives.
class LogCapture {
public:
    explicit LogCapture(std::string level = "error") {
        Trace::SetListener([this, level](const nlohmann::json& line) {
            if (line["ev"] == "log" && line["level"] == level)
                messages.push_back(line["msg"].get<std::string>());
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Trace::SetListener(nullptr); }
    std::vector<std::string> messages;
};

inline Camera& AddMainCamera(Engine& engine, float size = 20.0f, Vec2 at = {}) {
    SceneObject& object = engine.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.SetPosition(at);
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = size;
    camera.background = {0.0f, 0.0f, 0.0f, 1.0f};
    return camera;
}

inline SpriteRenderer& AddSprite(Engine& engine, const std::string& name, const std::string& sprite,
                                 Vec2 at, Vec2 size = {1.0f, 1.0f}, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetPosition(at);
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.size = size;
    return renderer;
}

inline std::unique_ptr<Renderer> Offscreen(int width = 540, int height = 960) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(width, height, error);
    EXPECT_TRUE(renderer) << error;
    return renderer;
}

/// Whether a pixel is the colour, give or take a little filtering.
inline bool Near(Pixel p, int r, int g, int b, int tolerance = 24) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

/// The output pixel at a world point, for a renderer filling the game view with no letterbox.
inline Pixel PixelAtWorld(Renderer& renderer, Engine& engine, Vec2 world) {
    const Vec2 screen = Camera::Main(engine)->WorldToScreenPoint(world);
    const float scale = static_cast<float>(renderer.Height()) / engine.GetInput().screenSize.y;
    return renderer.PixelAt(static_cast<int>(screen.x * scale), static_cast<int>(screen.y * scale));
}

} // namespace gp::test
