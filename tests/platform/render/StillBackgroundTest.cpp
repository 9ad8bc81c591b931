/*
 * Checks that a renderer which holds the unchanging first part of a scene as one picture still
 * draws what a renderer without that picture would. Each test builds a scene, draws enough frames
 * for its opening to be held while a mark moves above it, and then looks at pixels. One test
 * compares the result with a fresh renderer; the other changes something in the held part and
 * expects the change in the next frame.
 */
#include "RenderTestKit.h"

#include "platform/render/TilemapRenderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace gp {
namespace {

// More frames than a still opening takes to be held as one picture.
constexpr int kSettled = 8;
// The scene camera's background in bytes: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153. The two
// must be changed together.
constexpr Pixel kBackground{51, 102, 153, 255};

/// A backdrop over the right of the view, a tile map on it and a mark that moves every frame
/// above them: an opening that stays still under a sprite that does not.
struct Scene {
    Scene() : camera(test::AddMainCamera(engine)) {
        camera.background = {0.2f, 0.4f, 0.6f, 1.0f};
        backdrop = &test::AddSprite(engine, "Backdrop", "white", {5.0f, 0.0f}, {12.0f, 40.0f});
        backdrop->sortingLayer = "Background";
        map = &engine.CreateObject("Level1").AddComponent<TilemapRenderer>();
        map->cellSize = 2.0f;
        // The origin is the map's top-left corner and rows run downwards, so with cells of 2 the
        // middle tile of the first row spans x -2 to 0 and y 2 to 4.
        map->origin = {-4.0f, 4.0f};
        map->rows = {"#^#", "# #"}; // yellow at (-1, 3), green either side of it
        map->legend.tiles = {{'#', "tile_green"}, {'^', "tile_yellow"}};
        mark = &test::AddSprite(engine, "Mark", "red", {-8.0f, -8.0f}, {2.0f, 2.0f});
    }

    void Frames(Renderer& renderer, int count) {
        for (int i = 0; i < count; ++i) {
            // The mark moves before the draw, not after it, so when this returns the scene is
            // still exactly as the last frame showed it.
            if (markMoves)
                mark->Object().SetPosition(mark->Object().Position() + Vec2{0.25f, 0.1f});
            renderer.Draw(engine);
        }
    }

    // Declared before the camera reference because members are initialised in this order, and the
    // camera is created in the engine.
    Engine engine;
    Camera& camera;
    SpriteRenderer* backdrop = nullptr;
    TilemapRenderer* map = nullptr;
    SpriteRenderer* mark = nullptr;
    bool markMoves = true;
};

class StillBackgroundTest : public ::testing::Test {
protected:
    test::FixtureSprites sprites;
};

TEST_F(StillBackgroundTest, FramesOverAHeldOpeningMatchAFreshRendererPixelForPixel) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1000, 960}}) {
        Scene scene;
        auto renderer = test::Offscreen(width, height);
        scene.Frames(*renderer, kSettled);
        auto fresh = test::Offscreen(width, height);
        // Draws directly instead of through Frames, which would move the mark first and make the
        // two pictures differ for that reason alone.
        fresh->Draw(scene.engine);
        int differing = 0;
        // Every third pixel each way is compared, 180 x 320 samples for the narrower view, which
        // keeps the test quick. A sample counts once however many of its channels differ; alpha is
        // left out.
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 3) {
                const Pixel a = renderer->PixelAt(x, y), b = fresh->PixelAt(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differing, 0) << width << " x " << height;
    }
}

TEST_F(StillBackgroundTest, AChangeToTheHeldOpeningShowsInTheVeryNextFrame) {
    struct Case {
        const char* change;
        std::function<void(Scene&, Renderer&)> make;
        Vec2 at; // a world point that shows `expected` once the change is drawn
        Pixel expected;
    };
    const Case cases[] = {
        {"backdrop tinted",
         [](Scene& s, Renderer&) {
             s.backdrop->color = {0, 0, 1, 1};
         },
         {8.0f, 10.0f},
         {0, 0, 255, 255}},
        {"backdrop switched off",
         [](Scene& s, Renderer&) { s.backdrop->SetEnabled(false); },
         {8.0f, 10.0f},
         kBackground},
        {"tile map moved",
         [](Scene& s, Renderer&) {
             // The green tile at (-3, 3) drops to (-3, -7). The backdrop starts further right, at
             // x -1, so the plain background is uncovered.
             s.map->Object().SetPosition({0.0f, -10.0f});
         },
         {-3.0f, 3.0f},
         kBackground},
        {"tile changed",
         [](Scene& s, Renderer&) { s.map->rows[0] = "###"; },
         {-1.0f, 3.0f},
         {0, 255, 0, 255}},
        {"camera moved",
         [](Scene& s, Renderer&) {
             s.camera.Object().SetPosition({-6.0f, 0.0f});
         },
         {-1.0f, 3.0f},
         {255, 255, 0, 255}},
        {"background colour",
         [](Scene& s, Renderer&) {
             s.camera.background = {1, 0, 0, 1};
         },
         {-8.0f, 10.0f},
         {255, 0, 0, 255}},
        {"sprite added to it",
         [](Scene& s, Renderer&) {
             test::AddSprite(s.engine, "Added", "red", {8.0f, 10.0f}, {2.0f, 2.0f}).sortingLayer =
                 "Background";
         },
         {8.0f, 10.0f},
         {255, 0, 0, 255}},
        {"held mark moves again",
         [](Scene& s, Renderer& renderer) {
             s.markMoves = false;
             // With the mark at rest for this many frames, it can become part of the held picture
             // too. Moving it afterwards must undo that.
             s.Frames(renderer, kSettled);
             s.mark->Object().SetPosition({-8.0f, 10.0f});
         },
         {-8.0f, 10.0f},
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Scene scene;
        auto renderer = test::Offscreen();
        scene.Frames(*renderer, kSettled);
        c.make(scene, *renderer);
        // Where the point shows once the change is drawn, read first in the frame before it.
        const Pixel before = test::PixelAtWorld(*renderer, scene.engine, c.at);
        // Guards against a case that proves nothing: if the point already had the expected colour,
        // a stale picture would pass as well.
        ASSERT_FALSE(test::Near(before, c.expected.r, c.expected.g, c.expected.b, 8)) << before;
        // The mark rests for this frame, so the case's change is the only one. It also keeps the
        // mark where the last case has just put it.
        scene.markMoves = false;
        scene.Frames(*renderer, 1);
        const Pixel after = test::PixelAtWorld(*renderer, scene.engine, c.at);
        EXPECT_TRUE(test::Near(after, c.expected.r, c.expected.g, c.expected.b, 8)) << after;
    }
}

} // namespace
} // namespace gp
