/*
 * Draws small scenes offscreen and reads single pixels back to check sprites, tilemaps, particles,
 * liquids, trails and covering images. The fixture holds an engine with a main camera and a
 * renderer of 540 by 960, so a test adds objects, calls Draw and samples world points through At.
 * With the view 40 units high, one unit is 24 pixels, and the sample points are chosen from that
 * scale. Tests that compare several cases build a fresh engine for each, so that nothing from one
 * scene shows in the next.
 */
#include "RenderTestKit.h"

#include "platform/render/LiquidBlob.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TilemapRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace gp {
namespace {

// In bytes this is 51, 102, 153, the numbers IsBackground looks for. It differs from the black of
// the letterbox bars, so the two can be told apart.
constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1.0f};

// Members are built in the order they are declared and destroyed in reverse, so the fixture sprite
// folder is set before the engine and renderer exist and is restored after both are gone.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() { test::AddMainCamera(engine).background = kBackground; }

    Pixel At(Vec2 world) { return test::PixelAtWorld(*renderer, engine, world); }
    bool IsBackground(Pixel p) { return test::Near(p, 51, 102, 153, 2); }
    void Draw() { renderer->Draw(engine); }
    /// Draws until every sprite shows at its own size, as a few frames later on screen.
    void DrawSettled() {
        Draw();
        while (renderer->SpritesPending()) {
            // Sleeping between draws lets the wait depend on time passing and not on a number of
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Draw();
        }
    }

    test::FixtureSprites sprites;
    Engine engine;
    std::unique_ptr<Renderer> renderer = test::Offscreen();
};

TEST_F(RendererTest, AScreenshotShowsTheSpriteAtItsPointAndBackgroundElsewhere) {
    // The sprite covers x 4 to 6 and y -8 to -6. The second red sample is 0.2 inside its top right
    // corner, and the last two background samples are 1.5 beyond its lower and right edges. The
    // first, (-5, 7), would be red if both axes were reversed.
    test::AddSprite(engine, "Mark", "red", {5.0f, -7.0f}, {2.0f, 2.0f});
    const auto png = std::filesystem::temp_directory_path() / "giftpin-render-screenshot.png";
    std::string error;
    ASSERT_TRUE(SaveScreenshot(engine, png, error)) << error;

    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    // A loaded picture may come in another pixel format. After the conversion the bytes lie in the
    // order red, green, blue, alpha, as the lookup below reads them, and the loaded surface is no
    // longer needed.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(png);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);
    Camera& camera = *Camera::Main(engine);
    auto pixel = [&](Vec2 world) {
        const Vec2 s = camera.WorldToScreenPoint(world);
        // Rows are pitch bytes apart, which can be more than width times 4 because of padding, so
        // the row offset must use pitch.
        const auto* p = static_cast<const Uint8*>(image->pixels) +
                        static_cast<int>(s.y) * image->pitch + static_cast<int>(s.x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(test::Near(pixel({5.0f, -7.0f}), 255, 0, 0)) << pixel({5.0f, -7.0f});
    EXPECT_TRUE(test::Near(pixel({5.8f, -6.2f}), 255, 0, 0));
    for (const Vec2 far : {Vec2{-5.0f, 7.0f}, Vec2{5.0f, -9.5f}, Vec2{7.5f, -7.0f}})
        EXPECT_TRUE(IsBackground(pixel(far))) << pixel(far);
    SDL_FreeSurface(image);
}

TEST_F(RendererTest, AScreenshotThatCannotBeWrittenSaysWhere) {
    std::string error;
    EXPECT_FALSE(SaveScreenshot(engine, "/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
}

TEST_F(RendererTest, NegativeScaleAndFlipXMirrorTheSprite) {
    struct Case {
        Vec2 scale;
        bool flipX;
        bool mirrored;
    };
    // Two mirrorings cancel: a scale of -1 together with flipX shows red on the left again, as if
    // neither were set.
    for (const Case c : {Case{{1, 1}, false, false}, Case{{-1, 1}, false, true},
                         Case{{1, 1}, true, true}, Case{{-1, 1}, true, false}}) {
        Engine scene;
        test::AddMainCamera(scene);
        SpriteRenderer& halves = test::AddSprite(scene, "Halves", "halves", {}, {2.0f, 1.0f});
        halves.Object().SetLocalScale(c.scale);
        halves.flipX = c.flipX;
        renderer->Draw(scene);
        // The sprite is 2 wide and centred on 0, so -0.5 and 0.5 are the middles of its halves,
        // well clear of the blended seam.
        const Pixel left = test::PixelAtWorld(*renderer, scene, {-0.5f, 0.0f});
        const Pixel right = test::PixelAtWorld(*renderer, scene, {0.5f, 0.0f});
        EXPECT_TRUE(c.mirrored ? test::Near(left, 0, 0, 255) : test::Near(left, 255, 0, 0))
            << "scale " << c.scale.x << " flipX " << c.flipX << ": " << left;
        EXPECT_TRUE(c.mirrored ? test::Near(right, 255, 0, 0) : test::Near(right, 0, 0, 255))
            << "scale " << c.scale.x << " flipX " << c.flipX << ": " << right;
    }
}

TEST_F(RendererTest, TurnsTintsAndHidesSprites) {
    SpriteRenderer& halves =
        test::AddSprite(engine, "Halves", "halves", {-4.0f, 0.0f}, {2.0f, 1.0f});
    halves.Object().SetRotation(90.0f); // counter-clockwise: the red left half points down
    SpriteRenderer& tinted = test::AddSprite(engine, "Tinted", "white", {4.0f, 0.0f});
    tinted.color = {0.0f, 1.0f, 0.0f, 1.0f};
    SpriteRenderer& faded = test::AddSprite(engine, "Faded", "white", {4.0f, 4.0f});
    faded.color = {1.0f, 1.0f, 1.0f, 0.5f};
    SpriteRenderer& off = test::AddSprite(engine, "Off", "red", {-4.0f, 4.0f});
    off.SetEnabled(false);
    Draw();

    EXPECT_TRUE(test::Near(At({-4.0f, -0.5f}), 255, 0, 0)) << At({-4.0f, -0.5f});
    EXPECT_TRUE(test::Near(At({-4.0f, 0.5f}), 0, 0, 255)) << At({-4.0f, 0.5f});
    EXPECT_TRUE(test::Near(At({4.0f, 0.0f}), 0, 255, 0)) << At({4.0f, 0.0f});
    // Half white over the background: (255 + 51) / 2 = 153, (255 + 102) / 2 = 178.5 and (255 +
    // 153) / 2 = 204.
    EXPECT_TRUE(test::Near(At({4.0f, 4.0f}), 153, 178, 204, 8)) << At({4.0f, 4.0f});
    EXPECT_TRUE(IsBackground(At({-4.0f, 4.0f})));
}

TEST_F(RendererTest, ASpriteSaidToBeRoundIsDrawnUprightHoweverItsObjectTurns) {
    // The picture is not round at all, so an upright draw shows: red stays left, blue right.
    struct Case {
        float degrees;
        bool flipX;
    };
    // Each case would show if it were obeyed: 180 degrees swaps the colours, 90 stands the picture
    // on end, and flipX mirrors it.
    for (const Case c : {Case{90.0f, false}, Case{180.0f, false}, Case{33.0f, true}}) {
        Engine scene;
        test::AddMainCamera(scene);
        SpriteRenderer& round = test::AddSprite(scene, "Glow", "halves_round", {}, {4.0f, 2.0f});
        round.Object().SetRotation(c.degrees);
        round.flipX = c.flipX;
        renderer->Draw(scene);
        const Pixel left = test::PixelAtWorld(*renderer, scene, {-1.0f, 0.0f});
        const Pixel right = test::PixelAtWorld(*renderer, scene, {1.0f, 0.0f});
        // The upright picture ends at y = 1. Turned by 90 degrees it would reach y = 2 and cover
        // this point.
        const Pixel above = test::PixelAtWorld(*renderer, scene, {0.0f, 1.5f});
        EXPECT_TRUE(test::Near(left, 255, 0, 0)) << c.degrees << " degrees: " << left;
        EXPECT_TRUE(test::Near(right, 0, 0, 255)) << c.degrees << " degrees: " << right;
        EXPECT_TRUE(test::Near(above, 0, 0, 0, 0)) << c.degrees << " degrees: " << above;
    }
}

TEST_F(RendererTest, AScaledSpriteOverhangingTheViewShowsItsPartInItsPlace) {
    // Drawn once, then zoomed in on: its texture stands in, scaled, as a background's does while
    // the camera zooms, and the view shows the part that lies in it.
    test::AddSprite(engine, "Halves", "halves", {3.1f, 0.0f}, {14.0f, 7.0f});
    DrawSettled();
    Camera::Main(engine)->orthographicSize = 9.7f;
    Draw();
    // World units per output pixel, about 0.02. The samples two pixels either side of the seam and
    // of the left edge catch a picture that is shifted or wrongly scaled by more than that.
    const float pixel = 2.0f * 9.7f / 960.0f;
    const auto expect = [&](Vec2 world, bool red, bool blue) {
        const Pixel p = At(world);
        const bool shown = red    ? test::Near(p, 255, 0, 0)
                           : blue ? test::Near(p, 0, 0, 255)
                                  : IsBackground(p);
        EXPECT_TRUE(shown) << world.x << ", " << world.y << ": " << p;
    };
    expect({3.1f - 2.0f * pixel, 0.0f}, true, false);
    expect({3.1f + 2.0f * pixel, 0.0f}, false, true);
    expect({-3.9f - 2.0f * pixel, 3.0f}, false, false);
    expect({-3.9f + 2.0f * pixel, 3.0f}, true, false);
    expect({5.4f, -3.0f}, false, true);
    expect({5.4f, 3.5f + 2.0f * pixel}, false, false);
}

TEST_F(RendererTest, ASpriteThatHoldsItsAngleDrawsAsWhenTurnedAtEachDraw) {
    // The second frame at an angle draws from a turned texture kept for it.
    for (const float degrees : {90.0f, 33.0f, -120.4f}) {
        Engine scene;
        test::AddMainCamera(scene).background = kBackground;
        SpriteRenderer& halves = test::AddSprite(scene, "Halves", "halves", {}, {4.0f, 2.0f});
        halves.Object().SetRotation(degrees);
        // Being partly see-through, the sprite also reveals a difference in blending between the
        // two ways of drawing, not only one in shape.
        halves.color = {1.0f, 1.0f, 1.0f, 0.8f};
        std::vector<Pixel> first;
        int differing = 0;
        for (int frame = 0; frame < 3; ++frame) {
            renderer->Draw(scene);
            // The block is 120 pixels square around the centre (270, 480), 2.5 units each way. The
            // sprite's half diagonal is about 2.24 units, so it fits at any angle.
            for (int y = 420; y < 540; ++y)
                for (int x = 210; x < 330; ++x) {
                    const Pixel p = renderer->PixelAt(x, y);
                    // The first frame is the reference, stored row by row: pixel (270, 480) is at
                    // 60 * 120 + 60 = 7260. Later frames are compared at the same index.
                    if (frame == 0)
                        first.push_back(p);
                    else
                        differing += !test::Near(p, first[(y - 420) * 120 + (x - 210)].r,
                                                 first[(y - 420) * 120 + (x - 210)].g,
                                                 first[(y - 420) * 120 + (x - 210)].b, 8);
                }
        }
        EXPECT_EQ(differing, 0) << degrees << " degrees";
    }
}

TEST_F(RendererTest, OutputWiderThanTheViewIsLetterboxed) {
    // The view keeps its 540 by 960 shape, leaving bars of (1000 - 540) / 2 = 230 pixels at each
    // side. Column 100 is therefore in a bar, and column 240 is 10 pixels inside the view.
    auto wide = test::Offscreen(1000, 960);
    test::AddSprite(engine, "Mark", "red", {});
    wide->Draw(engine);
    EXPECT_TRUE(test::Near(wide->PixelAt(500, 480), 255, 0, 0));
    EXPECT_TRUE(test::Near(wide->PixelAt(100, 480), 0, 0, 0, 0)) << wide->PixelAt(100, 480);
    EXPECT_TRUE(test::Near(wide->PixelAt(240, 480), 51, 102, 153, 2)) << wide->PixelAt(240, 480);
}

TEST_F(RendererTest, AFrameLeavesNothingOfTheLastOneBehind) {
    SpriteRenderer& mark = test::AddSprite(engine, "Mark", "red", {-10.0f, 0.0f});
    Draw();
    mark.SetEnabled(false);
    // A backdrop that hides all but the left edge of the view, then one that hides it all.
    SpriteRenderer& backdrop =
        test::AddSprite(engine, "Backdrop", "white", {1.75f, 0.0f}, {22.0f, 40.0f});
    backdrop.sortingLayer = "Background";
    Draw();
    EXPECT_TRUE(IsBackground(At({-10.0f, 0.0f}))) << "where the mark was: " << At({-10.0f, 0.0f});
    EXPECT_TRUE(test::Near(At({-9.0f, 0.0f}), 255, 255, 255, 0));
    backdrop.Object().SetPosition({0.0f, 0.0f});
    // Now it reaches 11.3 and 20.1 from the centre, just past the view's 11.25 and 20, so no
    // background is left to see. In the wide output the overhang must not paint the bars.
    backdrop.size = {22.6f, 40.2f};
    auto wide = test::Offscreen(1000, 960);
    wide->Draw(engine);
    Draw();
    EXPECT_TRUE(test::Near(At({-11.0f, 19.9f}), 255, 255, 255, 0));
    EXPECT_TRUE(test::Near(wide->PixelAt(100, 480), 0, 0, 0, 0)) << "the bars stay black";
}

TEST_F(RendererTest, AMissingSpriteIsWarnedAboutOnce) {
    test::LogCapture warnings("warning");
    test::AddSprite(engine, "Ghost", "no_such_sprite", {});
    Draw();
    // The second draw meets the same missing sprite and must stay silent.
    Draw();
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_NE(warnings.messages[0].find("no_such_sprite"), std::string::npos);
}

TEST_F(RendererTest, TilemapDrawsEachCellsSpriteFromTheLegend) {
    SceneObject& level = engine.CreateObject("Level1");
    level.SetPosition({1.0f, 1.0f});
    TilemapRenderer& map = level.AddComponent<TilemapRenderer>();
    map.cellSize = 2.0f;
    // The origin is the map's top left corner relative to its object: (1, 1) + (-2, 2) = (-1, 3).
    // Rows run downwards with cells of 2, so the cell at row 0, column 0 has its centre at (0, 2),
    // and the map ends at x = 3 and y = -3.
    map.origin = {-2.0f, 2.0f};
    map.rows = {"#^", " #", ".#"};
    map.legend.tiles = {{'#', "tile_green"}, {'^', "tile_yellow"}};
    Draw();

    EXPECT_TRUE(test::Near(At({0.0f, 2.0f}), 0, 255, 0)) << At({0.0f, 2.0f});
    EXPECT_TRUE(test::Near(At({2.0f, 2.0f}), 255, 255, 0)) << At({2.0f, 2.0f});
    EXPECT_TRUE(IsBackground(At({0.0f, 0.0f})));
    EXPECT_TRUE(test::Near(At({2.0f, 0.0f}), 0, 255, 0));
    EXPECT_TRUE(IsBackground(At({0.0f, -2.0f})));
    EXPECT_TRUE(test::Near(At({2.9f, -2.9f}), 0, 255, 0));
    EXPECT_TRUE(IsBackground(At({3.1f, 0.0f})));
}

TEST_F(RendererTest, TilemapBacksPitsBelowTheGroundsRimsWithItsBackWall) {
    SceneObject& level = engine.CreateObject("Level1");
    level.SetActive(false);
    TilemapRenderer& map = level.AddComponent<TilemapRenderer>();
    // A floating ledge (row 0), a step down at the left (column 0), a pit between a high rim
    // and a lower one (column 4, up to row 2), and a shaft open at the bottom (column 6).
    map.rows = {"##......", "...#....", "..##.#.#", "#.##.#.#", "########", "######.#"};
    map.legend.tiles = {{'#', "tile_green"}};
    map.backWall = "tile_yellow";
    level.SetActive(true);
    // In this map the backed cells are the empty ones with ground somewhere to both sides in their
    // own row. Row 2 column 4 lies between columns 3 and 5, while row 1 column 4 has ground on its
    // left only.
    const char* expected[] = {"........", "........", "....B.B.",
                              ".B..B.B.", "........", "......B."};
    for (size_t r = 0; r < map.rows.size(); ++r)
        for (size_t c = 0; c < map.rows[r].size(); ++c)
            EXPECT_EQ(map.IsBackWall(r, c), expected[r][c] == 'B')
                << "row " << r << " column " << c;
    Draw();
    // With cells of 1 and the corner at (0, 0), row r and column c have their centre at (c + 0.5,
    // -r - 0.5), so this is row 3, column 1.
    EXPECT_TRUE(test::Near(At({1.5f, -3.5f}), 255, 255, 0)) << "the back wall is drawn";
    EXPECT_TRUE(IsBackground(At({4.5f, -1.5f}))) << "above the lower rim the background shows";
    EXPECT_TRUE(IsBackground(At({0.5f, -2.5f}))) << "a step down at the edge is no pit";
}

// Eight red pieces a burst, flung at 10 units a second for half a second, with no gravity; the
// object is left inactive, so the burst starts when the test activates it.
ParticleBurst& AddRedBurst(Engine& engine, const char* name, Vec2 at, float size) {
    SceneObject& object = engine.CreateObject(name);
    object.SetActive(false);
    object.SetPosition(at);
    ParticleBurst& burst = object.AddComponent<ParticleBurst>();
    burst.sprite = "red";
    burst.count = 8;
    burst.speed = 10.0f;
    burst.gravity = 0.0f;
    burst.lifetime = 0.5f;
    // Equal sizes keep a piece from growing or shrinking, so the rings sampled by the tests need
    // to allow for its movement alone.
    burst.startSize = burst.endSize = size;
    return burst;
}

TEST_F(RendererTest, AParticleBurstFliesOutFromWhereItStartedAndIsGoneAfterItsLifetime) {
    SceneObject& blast = AddRedBurst(engine, "Blast", {2.0f, 3.0f}, 0.8f).Object();
    blast.SetActive(true);
    blast.SetPosition({-6.0f, -6.0f}); // the pieces keep to where the burst began
    const auto redAround = [&](float radius) {
        int red = 0;
        for (int i = 0; i < 64; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / 64.0f;
            const Pixel p = At(Vec2{2.0f, 3.0f} + Vec2{std::cos(angle), std::sin(angle)} * radius);
            // Red of strength a over the background gives a red value of 51 + 204a, so a piece
            // counts while it is more than about 53% opaque. Bare background, at 51, never does.
            red += p.r > 160 && p.b < 100 ? 1 : 0; // red, fading
        }
        return red;
    };
    engine.RunFrames(12); // 0.2 s: the pieces are 0.9 to 2 units out
    Draw();
    EXPECT_EQ(redAround(0.3f), 0) << "nothing is left at the centre";
    EXPECT_GT(redAround(1.0f) + redAround(1.45f) + redAround(1.9f), 0)
        << "the pieces are out on their way";
    // That makes 36 frames, 0.6 s, past the lifetime of 0.5 s. Pieces still flying at full speed
    // would be 6 units out.
    engine.RunFrames(24);
    Draw();
    EXPECT_EQ(redAround(4.0f) + redAround(6.0f), 0) << "gone after its lifetime";
}

// A splash: the pieces fly out over the arc around straight up and nowhere else, and the object
// activated again throws a new burst from where it is then.
TEST_F(RendererTest, AParticleBurstOverAnArcFliesUpWithinItAndStartsAgainWhenActivatedAgain) {
    ParticleBurst& burst = AddRedBurst(engine, "Splash", {2.0f, 3.0f}, 0.6f);
    burst.arc = 60.0f;
    SceneObject& splash = burst.Object();
    // Red pieces on the rings 1 to 2 units round the centre, within and outside the arc.
    const auto redAround = [&](Vec2 centre) {
        std::pair<int, int> red; // within 55 degrees of straight up, and further round
        for (float radius : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
            for (int i = 0; i < 72; ++i) {
                const float degrees = 5.0f * static_cast<float>(i);
                const float angle = degrees * 3.14159265f / 180.0f;
                const Pixel p = At(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
                // The arc reaches 30 degrees to each side of straight up. A piece 0.6 wide has a
                // half diagonal of 0.42, which at 0.9 units out adds about 25 degrees, hence 55.
                // Angles near 360 need no wrapping, as they are at least 95 degrees from straight
                // up.
                if (p.r > 160 && p.b < 100)
                    ++(std::abs(degrees - 90.0f) <= 55.0f ? red.first : red.second);
            }
        return red;
    };
    splash.SetActive(true);
    engine.RunFrames(12);
    Draw();
    const auto first = redAround({2.0f, 3.0f});
    EXPECT_GT(first.first, 0) << "the pieces fly up";
    EXPECT_EQ(first.second, 0) << "and only over the arc";

    splash.SetPosition({-4.0f, -5.0f});
    // The object moves first, so that activating it again takes the new place. The first burst
    // would be only 0.4 s old at the next draw, within its 0.5 s lifetime, so its absence there
    // comes from the restart and not from age.
    splash.SetActive(false);
    splash.SetActive(true);
    engine.RunFrames(12);
    Draw();
    EXPECT_EQ(redAround({2.0f, 3.0f}).first, 0) << "the first burst is over";
    EXPECT_GT(redAround({-4.0f, -5.0f}).first, 0) << "a new one flies from where it is now";
}

TEST_F(RendererTest, TilemapReportsACharacterTheLegendDoesNotNameAndDrawsTheRest) {
    test::LogCapture errors;
    SceneObject& level = engine.CreateObject("Level1");
    level.SetActive(false); // as the loader does: fields first, then the object comes alive
    TilemapRenderer& map = level.AddComponent<TilemapRenderer>();
    map.rows = {"#x"};
    map.legend.tiles = {{'#', "tile_green"}};
    level.SetActive(true);
    Draw();

    // The unknown character is reported with its object, row and column, and costs only its own
    // cell: the tile beside it is still drawn.
    ASSERT_EQ(errors.messages.size(), 1u);
    for (const char* part : {"Level1", "\"x\"", "row 0 column 1"})
        EXPECT_NE(errors.messages[0].find(part), std::string::npos) << errors.messages[0];
    EXPECT_TRUE(test::Near(At({0.5f, -0.5f}), 0, 255, 0));
    EXPECT_TRUE(IsBackground(At({1.5f, -0.5f})));
}

TEST_F(RendererTest, NeighbouringBlobsMergeIntoOneBodyAndDistantOnesDoNot) {
    auto blob = [&](Vec2 at) {
        SceneObject& object = engine.CreateObject("Water");
        object.SetPosition(at);
        LiquidBlob& b = object.AddComponent<LiquidBlob>();
        b.kind = "water";
        b.radius = 0.5f;
        return &b;
    };
    // The centres are 1.3 apart and each radius is 0.5. The point sampled between them, x = -1, is
    // 0.15 outside both circles, so it is filled only if the two bodies merge.
    blob({-1.65f, 5.0f}); // a gap of 0.3 between the surfaces
    blob({-0.35f, 5.0f});
    LiquidBlob* left = blob({-1.5f, -5.0f}); // a gap of 2
    blob({1.5f, -5.0f});
    LiquidBlob* hidden = blob({6.0f, 0.0f});
    hidden->SetEnabled(false);
    Draw();

    auto isWater = [](Pixel p) { return p.b > 150 && p.b > p.r + 80; };
    EXPECT_TRUE(isWater(At({-1.65f, 5.0f})));
    EXPECT_TRUE(isWater(At({-1.0f, 5.0f}))) << "between close blobs: " << At({-1.0f, 5.0f});
    EXPECT_TRUE(isWater(At({-1.5f, -5.0f})));
    EXPECT_TRUE(IsBackground(At({0.0f, -5.0f}))) << "between far blobs: " << At({0.0f, -5.0f});
    // This is 0.8 above the centre, 0.3 outside the circle: a blob with no neighbour near must not
    // swell that far.
    EXPECT_TRUE(IsBackground(At({-1.5f, -4.2f}))) << "above a lone blob: " << At({-1.5f, -4.2f});
    EXPECT_TRUE(IsBackground(At({6.0f, 0.0f})));

    left->Object().SetPosition({-6.0f, 0.0f}); // each pool is drawn in a box of its own
    Draw();
    EXPECT_TRUE(isWater(At({-6.0f, 0.0f})));
    EXPECT_TRUE(IsBackground(At({-1.5f, -5.0f}))) << "where it was: " << At({-1.5f, -5.0f});
    EXPECT_TRUE(isWater(At({1.5f, -5.0f})));
}

TEST_F(RendererTest, LavaGlowsAroundItsBody) {
    SceneObject& object = engine.CreateObject("Lava");
    object.AddComponent<LiquidBlob>().radius = 0.5f;
    Draw();
    const Pixel centre = At({0.0f, 0.0f});
    // The point lies 0.2 outside the body's radius. The glow has to add red there, over 20 above
    // the background's 51, and has to be gone at 1.5.
    const Pixel halo = At({0.0f, 0.7f});
    EXPECT_TRUE(centre.r > 200 && centre.b < 100) << centre;
    EXPECT_FALSE(IsBackground(halo)) << halo;
    EXPECT_GT(halo.r, 51 + 20) << halo;
    EXPECT_TRUE(IsBackground(At({0.0f, 1.5f})));
}

TEST_F(RendererTest, ATrailFollowsAMovingObjectAndFadesWhenItStops) {
    SceneObject& mover = engine.CreateObject("Blob");
    mover.SetPosition({-6.0f, 0.0f});
    TrailRenderer& trail = mover.AddComponent<TrailRenderer>();
    trail.time = 1.0f;
    trail.startWidth = 0.8f;
    trail.endWidth = 0.4f;
    trail.color = {1.0f, 1.0f, 1.0f, 1.0f};
    // The object goes from -6 to 6 in 31 ticks, about half a second. That is less than the trail's
    // 1 s, so the whole path is still there when it is drawn.
    for (int frame = 0; frame <= 30; ++frame) {
        mover.SetPosition({-6.0f + 0.4f * static_cast<float>(frame), 0.0f});
        engine.Tick();
    }
    Draw();
    EXPECT_GT(At({0.0f, 0.0f}).r, 150) << "behind the object: " << At({0.0f, 0.0f});
    // The trail is at most 0.8 wide, 0.4 to each side of the path, so a point 1 unit above it
    // stays clear.
    EXPECT_TRUE(IsBackground(At({0.0f, 1.0f})));
    EXPECT_TRUE(IsBackground(At({-7.0f, 0.0f}))) << "before its start: " << At({-7.0f, 0.0f});

    // Seventy frames are about 1.17 s, longer than the trail's 1 s, so even the newest point has
    // expired.
    engine.RunFrames(70);
    Draw();
    EXPECT_TRUE(IsBackground(At({0.0f, 0.0f}))) << At({0.0f, 0.0f});
    EXPECT_EQ(trail.PointCount(), 0u) << "at rest it keeps nothing to draw";

    // One point and not two: the place where the object rested is not joined to the new one, so no
    // band is drawn across the jump.
    mover.SetPosition({8.0f, 0.0f});
    engine.Tick();
    EXPECT_EQ(trail.PointCount(), 1u) << "moving again, it starts afresh";
}

/// A canvas image of a plain colour over the middle of the view.
Image& AddCover(Engine& engine, Vec2 size, float alpha) {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& cover = engine.CreateObject("Cover", &canvas);
    cover.AddComponent<UiRect>().size = size;
    Image& image = cover.AddComponent<Image>();
    image.color = {0.0f, 0.0f, 0.0f, alpha};
    return image;
}

TEST_F(RendererTest, AFillOverTheWholeViewHidesTheWorldUntilItThins) {
    test::AddSprite(engine, "Mark", "red", {0.0f, 0.0f}, {4.0f, 4.0f});
    Image& fade = AddCover(engine, {540.0f, 960.0f}, 1.0f);
    // At 0.998 the red beneath adds 0.002 * 255, about half a step, so the result may differ from
    // black by 1 and no more.
    for (const float alpha : {1.0f, 0.998f}) {
        fade.color.a = alpha;
        Draw();
        EXPECT_TRUE(test::Near(At({0.0f, 0.0f}), 0, 0, 0, 1)) << alpha << ": " << At({0.0f, 0.0f});
    }
    fade.color.a = 0.5f;
    // The mark returns after frames in which it was hidden, so the test waits until its picture is
    // ready. Half of 255 is then left of its red, 128 when rounded.
    DrawSettled();
    EXPECT_TRUE(test::Near(At({0.0f, 0.0f}), 128, 0, 0, 2)) << At({0.0f, 0.0f});
}

TEST_F(RendererTest, AFillThatLeavesAnEdgeOrShowsThroughHidesNothing) {
    struct Case {
        Vec2 size;
        float alpha;
        Vec2 at;
        Pixel expected;
    };
    // The mark straddles the right edge of a cover 500 points wide, centred.
    for (const Case c : {Case{{500.0f, 960.0f}, 1.0f, {10.9f, 0.0f}, {255, 0, 0, 255}},
                         Case{{540.0f, 960.0f}, 0.5f, {10.0f, 0.0f}, {128, 0, 0, 255}}}) {
        Engine scene;
        test::AddMainCamera(scene);
        test::AddSprite(scene, "Mark", "red", {10.5f, 0.0f}, {1.0f, 1.0f});
        AddCover(scene, c.size, c.alpha);
        // A new renderer for each case keeps pictures or state from an earlier draw from deciding
        // the result.
        auto fresh = test::Offscreen();
        fresh->Draw(scene);
        const Pixel p = test::PixelAtWorld(*fresh, scene, c.at);
        EXPECT_TRUE(test::Near(p, c.expected.r, c.expected.g, c.expected.b, 2))
            << c.size.x << " x " << c.size.y << " at " << c.alpha << ": " << p;
    }
}

} // namespace
} // namespace gp
