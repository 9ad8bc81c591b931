/*
 * Checks which texture a sprite is drawn from while its own size is still being rasterised off the
 * frame, and when textures are made, kept or dropped. Asking for a sprite answers at once with a
 * width that is at hand and may queue a job; frames are then ended until nothing is being
 * rasterised, after which the same request returns the exact width. The fixture's tests drive that
 * cycle through the texture store, one test works the rasteriser directly, and the last tells
 * round sprites by their SVG text.
 */
#include "RenderTestKit.h"

#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteTextures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace gp {
namespace {

/// Sprite textures of a small software renderer, with the fixture sprites.
class SpriteTexturesTest : public ::testing::Test {
protected:
    SpriteTexturesTest() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(target);
        textures = std::make_unique<SpriteTextures>(sdl);
    }
    ~SpriteTexturesTest() override {
        // The textures go first because they were made with the renderer, and the renderer goes
        // before the surface it draws into. Left to the member's own destructor, the textures
        // would be released after this body, when the renderer is already gone.
        textures.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
    }

    /// Frames go by until what was asked for off the frame is in; false after far too long.
    bool WaitForRasters() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (textures->Rasterising()) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // How many frames end here depends on how fast the rasteriser is, so a test that
            // counts frames must not rely on this loop for an exact number.
            textures->EndFrame();
        }
        return true;
    }

    // The result is the width of the texture handed out, which may differ from the size asked for.
    // The call is also a request: it can start a job and counts as a use of the sprite.
    int Width(const char* sprite, float size) { return textures->Get(sprite, size, size).width; }

    test::FixtureSprites fixtures;
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SpriteTextures> textures;
};

TEST_F(SpriteTexturesTest, ANewSizeIsShownFromTheNearestTextureUntilItsOwnIsRasterised) {
    EXPECT_EQ(Width("red", 40.0f), 40) << "nothing to stand in: rasterised at once";
    EXPECT_FALSE(textures->Rasterising());
    EXPECT_EQ(Width("red", 80.0f), 40) << "the frame does not wait";
    EXPECT_EQ(Width("red", 20.0f), 40) << "nor does the next size asked for";
    ASSERT_TRUE(WaitForRasters());
    EXPECT_EQ(Width("red", 80.0f), 80);
    EXPECT_EQ(Width("red", 20.0f), 20);
}

TEST_F(SpriteTexturesTest, ALargeSpriteFirstSeenShowsCoarseAtOnceAndSharpOnceRasterised) {
    // 400 x 400 is over the limit for rasterising within the frame, so a coarse raster of 160 x
    // 160 = 25,600 pixels stands in.
    EXPECT_EQ(Width("red", 400.0f), 160) << "a backdrop's first frame does not wait 20 ms";
    EXPECT_TRUE(textures->Rasterising());
    ASSERT_TRUE(WaitForRasters());
    EXPECT_EQ(Width("red", 400.0f), 400);
    // The coarse limit is an area, not a width: for this two-to-one sprite, 226 x 113 comes to
    // about 25,600 pixels. The 150 x 150 request below needs only 22,500, so it skips the coarse
    // step.
    EXPECT_EQ(textures->Get("halves", 600.0f, 300.0f).width, 226) << "coarse at 160 x 160 pixels";
    EXPECT_EQ(Width("white", 150.0f), 150) << "small enough to be made at its own size";
}

TEST_F(SpriteTexturesTest, ANearSizeBorrowsATextureUntilItIsAskedForSeveralFramesRunning) {
    EXPECT_EQ(Width("red", 200.0f), 160);
    ASSERT_TRUE(WaitForRasters());
    EXPECT_EQ(Width("red", 200.0f), 200);
    textures->EndFrame();
    EXPECT_EQ(Width("red", 210.0f), 200);
    EXPECT_FALSE(textures->Rasterising()) << "a zoom passing through needs no texture of its own";
    // Together with the request above, 210 is asked for in four frames running, which is enough to
    // earn it a job. The widths are ignored because the new texture may come in during the loop.
    for (int frame = 0; frame < 3; ++frame) {
        textures->EndFrame();
        Width("red", 210.0f);
    }
    ASSERT_TRUE(WaitForRasters());
    EXPECT_EQ(Width("red", 210.0f), 210) << "a still scene is drawn pixel for pixel";
}

TEST_F(SpriteTexturesTest, ASmallSpriteGetsATextureForEveryWidthItShowsAt) {
    EXPECT_EQ(Width("red", 40.0f), 40);
    textures->EndFrame();
    // 42 is 5% above 40, the same step as from 200 to 210 in the test above, yet at this small
    // size the first request already starts a job.
    EXPECT_EQ(Width("red", 42.0f), 40) << "borrowed while its own is rasterised";
    EXPECT_TRUE(textures->Rasterising());
    ASSERT_TRUE(WaitForRasters());
    EXPECT_EQ(Width("red", 42.0f), 42);
}

TEST_F(SpriteTexturesTest, APreparedSpriteIsRasterisedOffTheFrameAndKeptUntilItShows) {
    textures->Prepare("white", 30.0f, 30.0f);
    EXPECT_TRUE(textures->Rasterising());
    ASSERT_TRUE(WaitForRasters());
    // More than twice the 400 frames after which the test further down finds an unused texture
    // dropped, to show that waiting unshown does not cost a prepared sprite its raster.
    for (int frame = 0; frame < 1000; ++frame)
        textures->EndFrame();
    textures->Prepare("white", 50.0f, 50.0f);
    EXPECT_FALSE(textures->Rasterising()) << "one texture is enough to show it";
    EXPECT_EQ(Width("white", 30.0f), 30);
    test::LogCapture warnings("warning");
    textures->Prepare("no_such_sprite", 30.0f, 30.0f);
    EXPECT_FALSE(textures->Rasterising());
    EXPECT_TRUE(warnings.messages.empty()) << "only a sprite drawn is warned about";
}

TEST_F(SpriteTexturesTest, APreparedSpriteShownBeforeItIsInIsMadeOnce) {
    textures->Prepare("white", 30.0f, 30.0f);
    // Thread timing decides whether the job is waiting, running or finished at this point. In each
    // case the request must return width 30 and leave no job behind.
    EXPECT_EQ(Width("white", 30.0f), 30);
    EXPECT_FALSE(textures->Rasterising())
        << "the frame took the job off the rasteriser, or its raster, or waited for it";
    EXPECT_EQ(Width("white", 30.0f), 30);
}

TEST(SpriteRasteriser, AClaimedJobIsHandedOverWhateverItsStateAndNeverAgain) {
    test::FixtureSprites fixtures;
    const SpriteLibrary::Source& white = *SpriteLibrary::Find("white");
    SpriteRasteriser rasteriser(SDL_PIXELFORMAT_ARGB8888);
    // The first is likely under way when it is claimed, the last still waiting.
    const std::vector<int> widths{400, 40, 30, 20};
    for (const int width : widths)
        rasteriser.Submit({"white", white.bytes, white.aspect, width, width == 20});
    for (const int width : widths) {
        // Claim passes on ownership of the surface, so the test frees it. An empty result means
        // there is nothing to hand over, as the two calls after the loop show.
        std::optional<SpriteRaster> raster = rasteriser.Claim("white", width);
        ASSERT_TRUE(raster && raster->surface) << width;
        EXPECT_EQ(raster->surface->w, width);
        SDL_FreeSurface(raster->surface);
    }
    EXPECT_FALSE(rasteriser.Claim("white", 40)) << "claimed already";
    EXPECT_FALSE(rasteriser.Claim("red", 40)) << "never asked for";
    // A claimed raster must not be delivered here as well, or its surface would have two owners.
    EXPECT_TRUE(rasteriser.TakeFinished().empty());
    EXPECT_FALSE(rasteriser.Busy());
}

TEST_F(SpriteTexturesTest, TexturesUnusedForLongAreDroppedButASpritesLast) {
    EXPECT_EQ(Width("red", 40.0f), 40);
    EXPECT_EQ(Width("red", 80.0f), 40);
    ASSERT_TRUE(WaitForRasters());
    // Only 80 is used during these 400 frames, so 40 grows old and is dropped. In the next 400
    // neither is used, yet 80 survives as the sprite's only texture.
    for (int frame = 0; frame < 400; ++frame) {
        Width("red", 80.0f);
        textures->EndFrame();
    }
    for (int frame = 0; frame < 400; ++frame)
        textures->EndFrame();
    EXPECT_EQ(Width("red", 40.0f), 80)
        << "40 went unused for too long; 80, the last, stays to stand in when the sprite shows";
}

TEST(SpriteLibrary, ASpriteIsRoundWhenItsRootElementSaysSo) {
    struct Case {
        const char* svg;
        bool round;
    };
    // The attribute counts only on the root element and only with the value "round". An XML prolog
    // before the root and spaces around the equals sign are accepted.
    for (const Case c : {
             Case{R"(<svg viewBox="0 0 8 8" data-symmetry="round"><circle r="4"/></svg>)", true},
             Case{R"(<?xml version="1.0"?><svg data-symmetry = "round" viewBox="0 0 8 8"/>)", true},
             Case{R"(<svg viewBox="0 0 8 8"><circle r="4"/></svg>)", false},
             Case{R"(<svg viewBox="0 0 8 8" data-symmetry="mirror"/>)", false},
             Case{R"(<svg viewBox="0 0 8 8"><g data-symmetry="round"/></svg>)", false},
         })
        EXPECT_EQ(SpriteLibrary::SvgRound(c.svg), c.round) << c.svg;
}

} // namespace
} // namespace gp
