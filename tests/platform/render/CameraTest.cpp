/*
 * Checks that a camera's screen and world conversions undo each other and match the pixels a
 * renderer draws, and that a shake moves the picture without moving those conversions. The
 * parameterised tests store a screen size in the engine's input and expect the camera to derive
 * its width from it, so the size is set before the camera is asked or a frame drawn. Drawn results
 * are read back from an offscreen renderer after Draw.
 */
#include "RenderTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gp {
namespace {

struct ViewCase {
    Vec2 screen;
    float halfWidth; // world units shown either side at size 20
};

class CameraViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViews, ScreenAndWorldPointsConvertBothWays) {
    Engine engine;
    engine.GetInput().screenSize = GetParam().screen;
    Camera& camera = test::AddMainCamera(engine, 20.0f, {3.0f, -2.0f});
    const Vec2 size = GetParam().screen;
    EXPECT_NEAR(camera.HalfWidth(), GetParam().halfWidth, 1e-4f);

    // The corners and centre of the view are the edges and centre of what the camera shows.
    const struct {
        // Screen y grows downwards and world y upwards, so screen y 0 is world -2 + 20 = 18 and
        // the bottom edge is -2 - 20 = -22.
        Vec2 screen, world;
    } anchors[] = {
        {{0.0f, 0.0f}, {3.0f - GetParam().halfWidth, 18.0f}},
        {{size.x, size.y}, {3.0f + GetParam().halfWidth, -22.0f}},
        {{size.x / 2.0f, size.y / 2.0f}, {3.0f, -2.0f}},
    };
    for (const auto& a : anchors) {
        const Vec2 world = camera.ScreenToWorldPoint(a.screen);
        EXPECT_NEAR(world.x, a.world.x, 1e-3f);
        EXPECT_NEAR(world.y, a.world.y, 1e-3f);
        const Vec2 back = camera.WorldToScreenPoint(a.world);
        EXPECT_NEAR(back.x, a.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, a.screen.y, 1e-2f);
    }
    for (const Vec2 world : {Vec2{-7.5f, 11.0f}, Vec2{10.0f, -19.0f}, Vec2{0.25f, 0.0f}}) {
        const Vec2 round = camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world));
        EXPECT_NEAR(round.x, world.x, 1e-3f);
        EXPECT_NEAR(round.y, world.y, 1e-3f);
    }
}

TEST_P(CameraViews, ASpriteIsDrawnWhereTheCameraSaysItsPointIs) {
    test::FixtureSprites sprites;
    Engine engine;
    const Vec2 size = GetParam().screen;
    engine.GetInput().screenSize = size;
    test::AddMainCamera(engine, 20.0f, {3.0f, -2.0f});
    const Vec2 at{-4.0f, 9.0f};
    test::AddSprite(engine, "Mark", "red", at, {1.0f, 1.0f});
    auto renderer = test::Offscreen(static_cast<int>(size.x), static_cast<int>(size.y));
    renderer->Draw(engine);

    EXPECT_TRUE(test::Near(test::PixelAtWorld(*renderer, engine, at), 255, 0, 0));
    // The square reaches 0.5 from its centre, so these points, 0.8 away, lie 0.3 outside its left,
    // right and top edges.
    for (const Vec2 away : {Vec2{-4.8f, 9.0f}, Vec2{-3.2f, 9.0f}, Vec2{-4.0f, 9.8f}})
        EXPECT_TRUE(test::Near(test::PixelAtWorld(*renderer, engine, away), 0, 0, 0))
            << away.x << ", " << away.y;
}

TEST(CameraShake, JoltsTheDrawnViewInwardsAndFadesLeavingTapsAlone) {
    test::FixtureSprites sprites;
    Engine engine;
    engine.GetInput().screenSize = {540.0f, 960.0f};
    Camera& camera = test::AddMainCamera(engine);
    // A backdrop exactly the size of the view: a jolt must never uncover its edges.
    test::AddSprite(engine, "Backdrop", "white", {}, {22.5f, 40.0f});
    const Vec2 tapped = camera.ScreenToWorldPoint({100.0f, 700.0f});
    camera.Shake(0.04f, 0.3);
    auto renderer = test::Offscreen();
    float strongest = 1.0f;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        const Camera::Jolt jolt = camera.JoltNow();
        strongest = std::max(strongest, jolt.zoom);
        EXPECT_GE(jolt.zoom, 1.0f);
        // A zoomed view shows 1 / zoom of the width, which leaves this much room to slide before
        // an edge shows: at zoom 1.02 it is 11.25 * (1 - 1 / 1.02), about 0.22 units.
        const float roomX = camera.HalfWidth() * (1.0f - 1.0f / jolt.zoom);
        const float roomY = camera.orthographicSize * (1.0f - 1.0f / jolt.zoom);
        EXPECT_LE(std::abs(jolt.offset.x), roomX + 1e-4f);
        EXPECT_LE(std::abs(jolt.offset.y), roomY + 1e-4f);
        renderer->Draw(engine);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{539, 959}, std::pair{0, 959}})
            EXPECT_TRUE(test::Near(renderer->PixelAt(x, y), 255, 255, 255)) << x << ", " << y;
        const Vec2 now = camera.ScreenToWorldPoint({100.0f, 700.0f});
        EXPECT_FLOAT_EQ(now.x, tapped.x);
        EXPECT_FLOAT_EQ(now.y, tapped.y);
        // Time moves only here, so the jolt read above is the one drawn. Thirty ticks are half a
        // second, which outlasts the 0.3 s shake.
        engine.Tick();
    }
    EXPECT_GT(strongest, 1.02f) << "it shook";
    const Camera::Jolt after = camera.JoltNow();
    EXPECT_EQ(after.zoom, 1.0f);
    EXPECT_EQ(after.offset.x, 0.0f);
}

// The half width is 20 * width / height, so 540 by 960 gives 11.25 and 600 by 800 gives 15. The
// first two sizes share a shape and must show the same width of world.
INSTANTIATE_TEST_SUITE_P(Aspects, CameraViews,
                         ::testing::Values(ViewCase{{540.0f, 960.0f}, 11.25f},
                                           ViewCase{{1080.0f, 1920.0f}, 11.25f},
                                           ViewCase{{600.0f, 800.0f}, 15.0f},
                                           ViewCase{{360.0f, 800.0f}, 9.0f}));

} // namespace
} // namespace gp
