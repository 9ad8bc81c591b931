// Pause, resume and return home on the level flow, with the ad controller over recording fakes
// of both networks, kept across the scene loads as in the app.

#include "levels/levelManager.h"

#include "../ads/FakeAdNetworks.h"
#include "FlowFixture.h"
#include "ads/AdServices.h"
#include "ads/Ads_Manager.h"
#include "levels/Global.h"
#include "platform/ui/Image.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::FlowWorld;

class PauseFlow : public testing::Test {
protected:
    /// The ad controller started in its own object, then the level flow on its first level.
    void StartWithAds() {
        services = std::make_unique<AdServices>(flow.GetEngine(), AdSettings{},
                                                std::make_unique<test::FakeBannerNetwork>(record),
                                                std::make_unique<test::FakeVideoNetwork>(record));
        flow.GetEngine().CreateObject("AdsManager").AddComponent<Ads_Manager>();
        flow.GetEngine().Tick();
        flow.Start();
    }

    int AdsShown() {
        int shown = 0;
        for (const auto& event : flow.World().Events("ad"))
            if (event["op"] == "Show_Kobal_Vexa")
                ++shown;
        return shown;
    }

    void ExpectPaused(bool paused) {
        GameManager& game = flow.Game();
        EXPECT_EQ(flow.GetEngine().GetTime().timeScale, paused ? 0.0f : 1.0f);
        EXPECT_EQ(game._Pause->ActiveSelf(), !paused);
        EXPECT_EQ(game.GamePause->ActiveSelf(), paused);
        EXPECT_EQ(game._BackGround->Enabled(), paused);
        EXPECT_EQ(game._Panels->Enabled(), paused);
    }

    FlowWorld flow;
    std::shared_ptr<test::FakeRecord> record = std::make_shared<test::FakeRecord>();
    std::unique_ptr<AdServices> services;
};

struct PauseCase {
    bool nextLevelFirst; // the pass panel's next control before this pause
    int counterAfter;
    int adsShownAfter;
};

TEST_F(PauseFlow, PausesCountOverTheRunAndEverySecondShowsAnAd) {
    StartWithAds();
    const PauseCase cases[] = {
        {false, 1, 0}, // the first pause of the run
        {true, 0, 1},  // in the next level: counts with the first
        {false, 1, 1}, {true, 0, 2}, {false, 1, 2},
    };
    int pause = 0;
    for (const PauseCase& c : cases) {
        SCOPED_TRACE("pause " + std::to_string(++pause));
        if (c.nextLevelFirst)
            flow.Next();
        flow.Flow().Pause();
        EXPECT_EQ(Ads_Manager::Instance->Session_Pauses, c.counterAfter);
        EXPECT_EQ(AdsShown(), c.adsShownAfter);
        ExpectPaused(true);
        flow.Flow().Resume();
        flow.World().Run(0.1);
    }
    EXPECT_EQ(flow.Placed(), "level3");
}

TEST_F(PauseFlow, TheSecondPauseBlocksThePinsShowsTheAdAndStopsTime) {
    StartWithAds();
    Ads_Manager::Instance->Session_Pauses = 1;
    Global::Instance->_isReady = true;
    flow.World().Clear();
    flow.Flow().Pause();
    EXPECT_FALSE(Global::Instance->_isReady);
    ExpectPaused(true);
    EXPECT_EQ(flow.World().Sounds("play"), std::vector<std::string>{"SmallButton"});
    EXPECT_EQ(AdsShown(), 1);
    const auto scales = flow.World().Events("timescale");
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.back()["value"], 0.0);
}

TEST_F(PauseFlow, APauseWithoutAnAdControllerStillPauses) {
    flow.Start();
    Global::Instance->_isReady = true;
    flow.Flow().Pause();
    EXPECT_FALSE(Global::Instance->_isReady);
    ExpectPaused(true);
    EXPECT_EQ(AdsShown(), 0);
}

struct ReadyCase {
    double secondsAfterResume;
    bool ready;
};

TEST(PauseFlowReady, ThePinsTakeTapsOneSecondOfGameTimeAfterAResume) {
    const ReadyCase cases[] = {{0.0, false}, {0.5, false}, {0.95, false}, {1.05, true}};
    for (const ReadyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.secondsAfterResume) + " s after the resume");
        FlowWorld world;
        world.Start();
        Global::Instance->_isReady = true;
        world.Flow().Pause();
        // Real time while paused does not bring the taps back.
        world.World().Run(2.0);
        EXPECT_FALSE(Global::Instance->_isReady);
        world.Flow().Resume();
        EXPECT_EQ(world.GetEngine().GetTime().timeScale, 1.0f);
        EXPECT_TRUE(world.Game()._Pause->ActiveSelf());
        EXPECT_FALSE(world.Game().GamePause->ActiveSelf());
        world.World().Run(c.secondsAfterResume);
        EXPECT_EQ(Global::Instance->_isReady, c.ready);
    }
}

TEST_F(PauseFlow, ReturningHomeWhilePausedRunsTimeSwapsTheMusicAndLeavesTheLevel) {
    StartWithAds();
    flow.Flow().Pause();
    flow.GetEngine().SetSceneFactory(
        [](Engine& engine, const std::string& name) { engine.CreateObject(name + " root"); });
    flow.World().Clear();
    SceneObject& level = flow.Flow().Object().Child(0);
    flow.Flow().ReturnHome();
    EXPECT_EQ(flow.GetEngine().GetTime().timeScale, 1.0f);
    EXPECT_TRUE(level.IsDestroyed());
    EXPECT_EQ(flow.World().Sounds("play"), (std::vector<std::string>{"SmallButton", "MainMenu"}));
    EXPECT_EQ(flow.World().Sounds("pause"), std::vector<std::string>{"Game"});
    // The load happens at the end of the frame, after the time scale is back.
    EXPECT_TRUE(flow.World().Events("scene").empty());
    flow.GetEngine().Tick();
    const auto scenes = flow.World().Events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Home");
    EXPECT_EQ(flow.GetEngine().ActiveSceneName(), "Home");
    EXPECT_FALSE(levelManager::Instance);
    // The pause counter stays with the ad controller.
    ASSERT_TRUE(Ads_Manager::Instance);
    EXPECT_EQ(Ads_Manager::Instance->Session_Pauses, 1);
}

} // namespace
} // namespace gp
