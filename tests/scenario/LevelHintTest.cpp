// The hint control in the level's top bar: the next pin of a proven winning order glows after
// the pins already moved; off every proven order the hint says so and offers the restart. The
// hint is given for a rewarded video when one is ready, and at once when none is.

#include "ShippedGame.h"

#include "levels/AdCalls.h"
#include "levels/Global.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ShippedGame;

constexpr double kPinsTakeTaps = 2.6;
constexpr double kAfterAPull = 1.0;
constexpr double kPulse = 4.0;

SceneObject* Glow(ShippedGame& game) {
    return game.GetEngine().Find("HintGlow");
}

// The pin the glow sits on, found by the centre of its tap area; empty when there is none.
std::string GlowingPin(ShippedGame& game) {
    const SceneObject* glow = Glow(game);
    if (!glow)
        return "";
    for (SceneObject* pin : game.GetEngine().FindAllWithTag("Pin"))
        if (const SceneObject* area = pin->FindChild("TapArea"))
            if ((area->Position() - glow->Position()).Length() < 0.01f)
                return pin->Name();
    return "(no pin)";
}

std::string Said(ShippedGame& game) {
    const SceneObject* bubble = game.GetEngine().Find("HintBubble");
    const SceneObject* text = bubble ? bubble->FindChild("Text") : nullptr;
    return text ? text->GetComponent<TextLabel>()->Text() : "";
}

float BubbleAnchorY(ShippedGame& game) {
    const SceneObject* bubble = game.GetEngine().Find("HintBubble");
    return bubble ? bubble->GetComponent<UiRect>()->anchor.y : -1.0f;
}

int Played(ShippedGame& game, const std::string& sound) {
    int played = 0;
    for (const auto& event : game.Events("sound"))
        played += event.value("op", "") == "play" && event.value("name", "") == sound;
    return played;
}

// The fixture level: Santa walks once "Go" is pulled and passes the "Wall" pin once it is out;
// its book proves Wall > Go and Go > Wall, and Wall > Spare > Go as played.
TEST(LevelHint, TheNextPinOfAProvenOrderGlowsAfterWhatWasPulled) {
    struct Case {
        const char* what;
        std::vector<std::string> pulled;
        const char* glowing;
    };
    const Case cases[] = {
        {"nothing pulled yet", {}, "Wall"},
        {"one pin of the first answer pulled", {"Wall"}, "Go"},
        {"Santa sent first: the other answer", {"Go"}, "Wall"},
        {"a pin that changed nothing, on an order proven as played", {"Wall", "Spare"}, "Go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedGame game("hints");
        game.Launch();
        game.Run(kPinsTakeTaps);
        for (const std::string& pin : c.pulled) {
            game.TapPin(pin);
            game.Run(kAfterAPull);
        }
        ASSERT_EQ(GameManager::Instance->_PinsMoved, c.pulled);
        game.Clear();

        ASSERT_TRUE(game.Press("Hint"));
        game.Run(0.5);
        EXPECT_EQ(GlowingPin(game), c.glowing);
        EXPECT_EQ(Said(game), "Pull the glowing pin!");
        EXPECT_EQ(Played(game, "Hint"), 1);
        EXPECT_EQ(game.GetEngine().Find("HintRestart"), nullptr);
        game.Run(kPulse);
        EXPECT_EQ(Glow(game), nullptr) << "the glow lasts a few seconds";
        EXPECT_EQ(Said(game), "");
    }
}

// The message goes where it hides nothing of the pin it points out.
TEST(LevelHint, APinHighUpHasTheMessageAtTheBottom) {
    ShippedGame game("hints");
    game.GetPrefs().SetInt("LastLevel", 2);
    game.Launch();
    game.Run(kPinsTakeTaps);
    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(GlowingPin(game), "High");
    EXPECT_EQ(BubbleAnchorY(game), 1.0f);
    game.Run(kPulse);
    game.TapPin("High");
    game.Run(kAfterAPull);
    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(GlowingPin(game), "Wall");
    EXPECT_EQ(BubbleAnchorY(game), 0.0f);
}

TEST(LevelHint, OffEveryProvenOrderTheHintSaysSoAndOffersTheRestart) {
    ShippedGame game("hints");
    game.Launch();
    game.Run(kPinsTakeTaps);
    game.TapPin("Spare");
    game.Run(kAfterAPull);

    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(Glow(game), nullptr);
    EXPECT_EQ(Said(game), "No win from here. Restart?");
    ASSERT_TRUE(game.Press("HintRestart"));
    game.GetEngine().Tick();
    EXPECT_EQ(Said(game), "") << "the offer goes with the level it was about";
    EXPECT_TRUE(GameManager::Instance->_PinsMoved.empty());

    game.Run(kPinsTakeTaps);
    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(GlowingPin(game), "Wall") << "the restarted level from its start";
}

// The shipped game from its splash: the ad controller is up and its rewarded video loads.
void IntoLevelOne(ShippedGame& game) {
    game.Launch("Splash");
    game.Run(3.0);
    ASSERT_TRUE(game.Press("Play"));
    game.Run(1.5);
    game.Run(kPinsTakeTaps);
}

std::string AdShown(ShippedGame& game, const std::string& op) {
    std::string shown = "(not asked)";
    for (const auto& event : game.Events("ad"))
        if (event.value("op", "") == op)
            shown = event.value("shown", "");
    return shown;
}

TEST(LevelHint, ARewardedVideoHoldsTheLevelAndItsRewardGivesTheHint) {
    ShippedGame game;
    IntoLevelOne(game);
    game.Clear();

    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(AdShown(game, "ShowRewardedFor"), "rewardedVideo");
    EXPECT_EQ(game.GetEngine().GetTime().timeScale, 0.0f) << "the level waits for the video";
    EXPECT_FALSE(Global::Instance->_isReady);
    EXPECT_EQ(Glow(game), nullptr);
    EXPECT_FALSE(GameManager::Instance->_Pause->ActiveSelf()) << "no top bar under the video";
    game.GetEngine().GetInput().backPressed = true; // the Back key pauses nothing under it
    game.GetEngine().Tick();
    EXPECT_FALSE(GameManager::Instance->GamePause->ActiveSelf());

    game.Run(6.2); // the video's length, after which its close control shows
    ASSERT_TRUE(game.Press("AdClose"));
    game.GetEngine().Tick();
    EXPECT_EQ(GlowingPin(game), "ActionPin");
    EXPECT_EQ(game.GetEngine().GetTime().timeScale, 1.0f);
    EXPECT_TRUE(Global::Instance->_isReady);
    EXPECT_TRUE(GameManager::Instance->_Pause->ActiveSelf());

    // The next video is still loading: the hint comes at once.
    game.Clear();
    ASSERT_TRUE(game.Press("Hint"));
    game.GetEngine().Tick();
    EXPECT_EQ(AdShown(game, "ShowRewardedFor"), "none");
    EXPECT_EQ(GlowingPin(game), "ActionPin");
    EXPECT_EQ(game.GetEngine().GetTime().timeScale, 1.0f);
}

// A stand-in ad controller whose rewarded video ends as the test says.
struct VideoAds : Component, AdCalls {
    std::function<void(RewardOutcome)> pending;
    void ShowInterstitial() override {}
    void Show_Kobal_Vexa() override {}
    void Show_Vexa_Kobal() override {}
    bool ShowRewardedFor(std::function<void(RewardOutcome)> done) override {
        pending = std::move(done);
        return true;
    }
};

TEST(LevelHint, TheHintFollowsTheVideoOnlyWhenItWasNotSkipped) {
    struct Case {
        RewardOutcome outcome;
        const char* glowing;
        const char* said;
    };
    const Case cases[] = {
        {RewardOutcome::Rewarded, "Wall", "Pull the glowing pin!"},
        {RewardOutcome::NotShown, "Wall", "Pull the glowing pin!"},
        {RewardOutcome::Skipped, "", "Watch the video to its end for a hint."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ShippedGame game("hints");
        game.Launch();
        auto& ads = game.GetEngine().CreateObject("Ads").AddComponent<VideoAds>();
        AdCalls::SetTarget(ads);
        game.Run(kPinsTakeTaps);
        ASSERT_TRUE(game.Press("Hint"));
        ASSERT_TRUE(ads.pending);
        EXPECT_EQ(game.GetEngine().GetTime().timeScale, 0.0f);
        ads.pending(c.outcome);
        game.GetEngine().Tick();
        EXPECT_EQ(GlowingPin(game), c.glowing);
        EXPECT_EQ(Said(game), c.said);
        EXPECT_EQ(game.GetEngine().GetTime().timeScale, 1.0f);
        EXPECT_TRUE(Global::Instance->_isReady);
    }
}

} // namespace
} // namespace gp
