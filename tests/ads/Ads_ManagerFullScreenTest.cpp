// The full-screen ads and the show policies, over recording fakes of both networks.

#include "AdsFixture.h"

#include "levels/PrefKeys.h"

namespace gp::test {
namespace {

// Adds a common starting point in which the test chooses what is ready to show.
class AdsFullScreenTest : public AdsFixture {
protected:
    /// Started, with the first interstitial loaded or not and the normal placement ready or not.
    Ads_Manager& Ready(bool interstitialLoaded, bool videoReady) {
        Ads_Manager& controller = Started();
        if (interstitialLoaded)
            CurrentInterstitial()->Loaded();
        if (videoReady)
            videos->ready.insert("video");
        // Delivers the interstitial's loaded report, which the controller does not see until a
        // tick.
        engine.Tick();
        // Drops the calls made while starting, so later counts cover just what the test itself
        // causes.
        record->calls.clear();
        return controller;
    }
};

// `op` is a registered method name and `shown` the value expected in its trace event; `moment`
// only labels the case in failure output.
struct PolicyCase {
    const char* moment;
    const char* op;
    bool interstitialLoaded;
    bool videoReady;
    const char* shown;
};

TEST_F(AdsFullScreenTest, EachPolicyShowsWhatIsReadyInItsOrder) {
    // Show_Kobal_Vexa tries the interstitial first and the video second; Show_Vexa_Kobal does the
    // reverse. ShowInterstitial and Show_Vexa have no second choice: with only the other kind
    // ready they give "none".
    const PolicyCase cases[] = {
        {"level 12 passed", "Show_Kobal_Vexa", true, true, "interstitial"},
        {"level 12 passed", "Show_Kobal_Vexa", true, false, "interstitial"},
        {"level 12 passed", "Show_Kobal_Vexa", false, true, "video"},
        {"level 12 passed", "Show_Kobal_Vexa", false, false, "none"},
        {"level 40 passed", "Show_Vexa_Kobal", true, true, "video"},
        {"level 40 passed", "Show_Vexa_Kobal", true, false, "interstitial"},
        {"level 40 passed", "Show_Vexa_Kobal", false, false, "none"},
        {"levels 4 and 11 passed", "ShowInterstitial", true, true, "interstitial"},
        {"levels 4 and 11 passed", "ShowInterstitial", false, true, "none"},
        {"a level failed", "Show_Kobal_Vexa", false, true, "video"},
        {"no policy", "Show_Vexa", true, true, "video"},
        {"no policy", "Show_Vexa", true, false, "none"},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + ": " + c.op + (c.interstitialLoaded ? " +int" : "") +
                     (c.videoReady ? " +video" : ""));
        // With old events gone, an operation that traces nothing yields "(no event)" instead of
        // the previous case's result.
        events.clear();
        Ads_Manager& controller = Ready(c.interstitialLoaded, c.videoReady);
        Run(controller, c.op);
        EXPECT_EQ(Shown(c.op), c.shown);
        const std::string shown = c.shown;
        // The trace is the controller's own account; these two counts confirm it from the network
        // side, and that no second ad was shown along with the first.
        EXPECT_EQ(record->Count("Show interstitial"), shown == "interstitial" ? 1 : 0);
        EXPECT_EQ(record->Count("Show video"), shown == "video" ? 1 : 0);
        // A controller survives scene loads and a second one destroys itself, so this one must be
        // gone before the next case loads "Splash" again.
        controller.Object().Destroy();
        engine.Tick();
    }
}

// `shownWhenUnlocked` is "none" for an operation that tests the key, otherwise the ad it still
// shows.
struct UnlockCase {
    const char* op;
    const char* shownWhenUnlocked;
};

// Plain videos and rewarded ads ignore the key when called directly, while the two mixed policies
// stop altogether, their video part included.
TEST_F(AdsFullScreenTest, UnlockingAdsStopsOnlyTheOperationsThatTestTheKey) {
    const UnlockCase cases[] = {
        {"ShowSmallKobalBanner", "none"},
        {"ShowTopKobalBanner", "none"},
        {"ShowLargeKobalBanner", "none"},
        {"ShowInterstitial", "none"},
        {"Show_Kobal_Vexa", "none"},
        {"Show_Vexa_Kobal", "none"},
        {"Show_Vexa", "video"},
        {"ShowVexaVideoAd", "video"},
        {"ShowVexaRewardedVideoAd", "rewardedVideo"},
        {"WatchKobalRewarded", "rewarded"},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.op);
        Ads_Manager& controller = Ready(true, true);
        // Everything the listed operations could show is made ready first, the top banner too, so
        // "none" can only come from the key.
        Run(controller, "RequestTopBanner");
        controller.RequestKobalRewarded();
        banners->rewarded.Loaded();
        videos->ready.insert("rewardedVideo");
        engine.Tick();
        prefs.SetInt(PrefKeys::ADSUNLOCK, 1);
        Run(controller, c.op);
        EXPECT_EQ(Shown(c.op), c.shownWhenUnlocked);
        // The preferences are shared by all cases, so the key is cleared before the next setup.
        prefs.SetInt(PrefKeys::ADSUNLOCK, 0);
        controller.Object().Destroy();
        engine.Tick();
    }
}

// Repeats the pause's counting by hand, since that code lives outside the controller; only
// Session_Pauses and the policy call belong to it.
TEST_F(AdsFullScreenTest, EverySecondPauseShowsAnAd) {
    Ads_Manager& controller = Ready(false, true);
    std::vector<int> counters;
    std::vector<int> videoShows;
    for (int pause = 1; pause <= 4; ++pause) {
        // The pause's own step: count, and on reaching 2 ask for an ad and start again.
        controller.Session_Pauses += 1;
        if (controller.Session_Pauses == 2) {
            controller.Show_Kobal_Vexa();
            controller.Session_Pauses = 0;
        }
        counters.push_back(controller.Session_Pauses);
        videoShows.push_back(record->Count("Show video"));
        // Makes the placement ready again whatever the last show did to it, so a missing ad on the
        // next round can only be due to the counter.
        videos->ready.insert("video");
    }
    // Pauses 1 to 4 leave the counter at 1, 0, 1, 0, and the running total of shows rises on
    // pauses 2 and 4.
    EXPECT_EQ(counters, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(videoShows, (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(AdsFullScreenTest, AClosedInterstitialLoadsTheNextOne) {
    Ads_Manager& controller = Ready(true, false);
    controller.Show_Kobal_Vexa();
    EXPECT_EQ(Shown("Show_Kobal_Vexa"), "interstitial");
    CurrentInterstitial()->Closed();
    engine.Tick();
    // Ready cleared the calls of the start, so this one request is the replacement made on
    // closing.
    EXPECT_EQ(record->Count("CreateInterstitial unit-interstitial"), 1);
    EXPECT_EQ(record->Count("LoadAd interstitial"), 1);
    // The next policy call finds it only once it has loaded.
    controller.Show_Kobal_Vexa();
    EXPECT_EQ(Shown("Show_Kobal_Vexa"), "none");
    CurrentInterstitial()->Loaded();
    engine.Tick();
    controller.Show_Kobal_Vexa();
    EXPECT_EQ(Shown("Show_Kobal_Vexa"), "interstitial");
}

TEST_F(AdsFullScreenTest, LeavingThroughAnInterstitialEndsInterstitialsForTheRun) {
    Ads_Manager& controller = Ready(true, false);
    controller.ShowInterstitial();
    // Kept in a variable because CurrentInterstitial returns the newest one, which would change if
    // closing created another.
    FakeInterstitial* shown = CurrentInterstitial();
    shown->Left();
    engine.Tick();
    // Closing normally requests a replacement; after the player has left through the ad it must
    // not.
    shown->Closed();
    engine.Tick();
    EXPECT_EQ(record->Count("CreateInterstitial unit-interstitial"), 0);
    videos->ready.insert("video");
    // Only interstitials are over: the mixed policy passes on to the video, while ShowInterstitial
    // has nothing to pass on to.
    controller.Show_Kobal_Vexa();
    EXPECT_EQ(Shown("Show_Kobal_Vexa"), "video");
    controller.ShowInterstitial();
    EXPECT_EQ(Shown("ShowInterstitial"), "none");
}

// An empty `level` means that no message is expected; `readyAfter` is the rewarded flag once the
// show has ended.
struct ResultCase {
    const char* name;
    std::optional<std::string> placement;
    ShowResult result;
    bool readyAfter;
    const char* level;
    const char* message;
};

TEST_F(AdsFullScreenTest, ListenerResultsKeepTheRewardedFlag) {
    // The flag starts true in each case. A finished show clears it only for the rewarded placement
    // and a skipped one keeps it, but a failed show clears it even when the placement was the
    // normal one.
    const ResultCase cases[] = {
        {"normal finished", "video", ShowResult::Finished, true, "", ""},
        {"normal failed", "video", ShowResult::Failed, false, "warning",
         "The ad did not finish due to an error."},
        {"rewarded skipped", "rewardedVideo", ShowResult::Skipped, true, "info", "Skipped"},
        {"rewarded finished", "rewardedVideo", ShowResult::Finished, false, "", ""},
        {"finished without a placement", std::nullopt, ShowResult::Finished, true, "info",
         "Ads_Manager.OnVexaAdsDidFinish: a finished show came without a placement id"},
    };
    Ads_Manager& controller = Started();
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since an earlier one may have cleared it; the controller is
        // shared by the whole loop.
        controller.OnVexaAdsReady(std::string("rewardedVideo"));
        ASSERT_TRUE(controller.isRewardedReady());
        events.clear();
        controller.OnVexaAdsDidStart(c.placement);
        controller.OnVexaAdsDidFinish(c.placement, c.result);
        EXPECT_EQ(controller.isRewardedReady(), c.readyAfter);
        const std::vector<std::string> expected =
            *c.level ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        // For a case without a message the "info" level is searched and must be empty.
        EXPECT_EQ(Messages(*c.level ? c.level : "info"), expected);
    }
}

TEST_F(AdsFullScreenTest, OnlyTheRewardedPlacementIsRecordedAsReady) {
    Ads_Manager& controller = Started();
    controller.OnVexaAdsReady(std::string("video"));
    // A report without a placement id is accepted and changes nothing.
    controller.OnVexaAdsReady(std::nullopt);
    EXPECT_FALSE(controller.isRewardedReady());
    controller.OnVexaAdsReady(std::string("rewardedVideo"));
    EXPECT_TRUE(controller.isRewardedReady());
}

TEST_F(AdsFullScreenTest, RewardedReadinessBeforeTheStartReportsFalseAndInitialises) {
    MakeServices();
    // No tick follows, so the controller has not started when the calls below arrive.
    Ads_Manager& controller = AddController();
    controller.OnVexaAdsReady(std::string("rewardedVideo"));
    // The order of these checks matters: the first query answers false although the ready report
    // has come, and by then initialisation has run. The same query at the end answers true, so the
    // report was kept and not lost.
    EXPECT_FALSE(controller.isRewardedReady());
    EXPECT_EQ(Field(controller, "isAdInitialized"), true);
    EXPECT_EQ(record->Count("Initialize app-1"), 1);
    EXPECT_TRUE(controller.isRewardedReady());
}

TEST_F(AdsFullScreenTest, TheRewardedVideoFallsBackToTheBannerNetworkAndThenToNothing) {
    Ads_Manager& controller = Started();
    // Three sources in turn: the video network's rewarded placement, the banner network's rewarded
    // video, then nothing. The steps add them from last to first, so each call shows the best one
    // so far.
    controller.ShowVexaRewardedVideoAd();
    EXPECT_EQ(Shown("ShowVexaRewardedVideoAd"), "none");
    controller.RequestKobalRewarded();
    banners->rewarded.Loaded();
    engine.Tick();
    EXPECT_EQ(Field(controller, "isKobalVidReady"), true);
    controller.ShowVexaRewardedVideoAd();
    EXPECT_EQ(Shown("ShowVexaRewardedVideoAd"), "rewarded");
    videos->ready.insert("rewardedVideo");
    controller.ShowVexaRewardedVideoAd();
    EXPECT_EQ(Shown("ShowVexaRewardedVideoAd"), "rewardedVideo");
}

TEST_F(AdsFullScreenTest, TheSharedRewardedVideoKeepsEachHandlerOnce) {
    Ads_Manager& controller = Started();
    controller.RequestKobalRewarded();
    controller.RequestKobalRewarded();
    banners->rewarded.Loaded();
    engine.Tick();
    banners->rewarded.Rewarded();
    engine.Tick();
    EXPECT_EQ(Field(controller, "isKobalVidReady"), false);
    // Two from the explicit requests and a third made once the reward was given, which also
    // cleared the ready flag.
    EXPECT_EQ(record->Count("LoadAd rewarded unit-rewarded"), 3);
    // The network has one rewarded video for the whole run, so handlers added on each request
    // would pile up and run several times per event. A handler is identified by its object and
    // name together.
    RewardedVideo& video = banners->rewarded;
    EXPECT_EQ(video.OnAdLoaded.Count({&controller, "HandleRewardBasedVideoLoaded"}), 1);
    EXPECT_EQ(video.OnAdClosed.Count({&controller, "HandleRewardBasedVideoClosed"}), 1);
    EXPECT_EQ(video.OnAdRewarded.Count({&controller, "HandleRewardBasedVideoRewarded"}), 1);
}

TEST_F(AdsFullScreenTest, FindPlaceHolderAdoptsThePlaceholderOnceItAppears) {
    Ads_Manager& controller = Started();
    Run(controller, "FindPlaceHolder");
    // A second passes with nothing to find, so the routine has to go on looking and not give up
    // after its first try.
    RunSeconds(1.0);
    SceneObject& placeholder = engine.CreateObject("Placeholder");
    placeholder.SetPosition({3.0f, 4.0f});
    RunSeconds(0.6);
    EXPECT_EQ(placeholder.Parent(), &controller.Object());
    // Getting a parent must not move the placeholder.
    EXPECT_EQ(placeholder.Position(), (Vec2{3.0f, 4.0f}));
    // The placeholder outlives the load because it now hangs under the controller's object, which
    // is kept across loads.
    engine.LoadSceneNow("Home");
    engine.Tick();
    EXPECT_EQ(engine.Find("Placeholder"), &placeholder);
}

} // namespace
} // namespace gp::test
