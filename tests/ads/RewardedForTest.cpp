// A rewarded video shown for something the game grants: the controller shows what is ready and
// tells the caller once how the video ended.

#include "AdsFixture.h"

#include "levels/PrefKeys.h"

#include <optional>

namespace gp::test {
namespace {

class RewardedForTest : public AdsFixture {
protected:
    /// Asks for a video; returns whether one is on its way.
    bool Ask(Ads_Manager& controller) {
        return controller.ShowRewardedFor(
            [this](RewardOutcome outcome) { heard.push_back(outcome); });
    }

    // Filled by the callback that Ask passes, one entry for each time the controller tells an
    // outcome.
    std::vector<RewardOutcome> heard;
};

// The second round makes the placement ready, so only the unlock can be what stops the video. The
// round without the unlock runs first because the other one writes the setting to prefs.
TEST_F(RewardedForTest, NothingReadyOrAdsUnlockedShowsNothingAndTellsNothing) {
    for (const bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked ? "ads unlocked, the placement ready" : "nothing ready");
        Ads_Manager& controller = Started();
        if (unlocked) {
            prefs.SetInt(PrefKeys::ADSUNLOCK, 1);
            videos->ready.insert("rewardedVideo");
        }
        // Drops what starting the controller recorded, so the count below covers this request
        // alone.
        record->calls.clear();
        EXPECT_FALSE(Ask(controller));
        EXPECT_EQ(Shown("ShowRewardedFor"), "none");
        EXPECT_EQ(record->Count("Show rewardedVideo"), 0);
        EXPECT_TRUE(heard.empty());
    }
}

// One controller serves all three results, so the end of each video must free it to accept the
// next request.
TEST_F(RewardedForTest, TheRewardedPlacementTellsHowItEndedOnce) {
    struct Case {
        ShowResult result;
        RewardOutcome outcome;
    };
    const Case cases[] = {{ShowResult::Finished, RewardOutcome::Rewarded},
                          {ShowResult::Skipped, RewardOutcome::Skipped},
                          {ShowResult::Failed, RewardOutcome::NotShown}};
    Ads_Manager& controller = Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        heard.clear();
        // The fake forgets a placement once it is shown, so each round has to make it ready again.
        videos->ready.insert("rewardedVideo");
        ASSERT_TRUE(Ask(controller));
        EXPECT_EQ(Shown("ShowRewardedFor"), "rewardedVideo");
        EXPECT_FALSE(Ask(controller)) << "one video at a time";
        // Another placement's end is not this video's.
        controller.OnVexaAdsDidFinish(std::string("video"), ShowResult::Finished);
        EXPECT_TRUE(heard.empty());
        controller.OnVexaAdsDidFinish(std::string("rewardedVideo"), c.result);
        // A repeated report of the same end must find nobody left to tell. The list holds one
        // entry, which also shows that the refused request's callback was not kept.
        controller.OnVexaAdsDidFinish(std::string("rewardedVideo"), c.result);
        EXPECT_EQ(heard, std::vector<RewardOutcome>{c.outcome});
    }
}

// The placement is never made ready here, so the request falls to the other network's video. Its
// reward and its close are two reports, yet the caller hears one outcome: Rewarded when both came,
// Skipped when there was only the close.
TEST_F(RewardedForTest, TheBannerNetworksVideoStandsInWhenThePlacementIsNotReady) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched to its end" : "closed early");
        heard.clear();
        Ads_Manager& controller = Started();
        controller.RequestKobalRewarded();
        banners->rewarded.Loaded();
        // The controller learns of the load on the main thread, so without this tick it would not
        // yet know that a video is there.
        engine.Tick();
        ASSERT_TRUE(Ask(controller));
        EXPECT_EQ(Shown("ShowRewardedFor"), "rewarded");
        if (watched)
            banners->rewarded.Rewarded();
        banners->rewarded.Closed();
        engine.Tick(); // the network's reports reach the controller on the main thread
        EXPECT_EQ(heard, std::vector<RewardOutcome>{watched ? RewardOutcome::Rewarded
                                                            : RewardOutcome::Skipped});
    }
}

} // namespace
} // namespace gp::test
