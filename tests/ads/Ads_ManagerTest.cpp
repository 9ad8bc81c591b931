// The ad controller's lifecycle, initialisation, splash hand-over and banners, over recording
// fakes of both networks.

#include "AdsFixture.h"

#include "levels/AdCalls.h"
#include "levels/PrefKeys.h"

#include <optional>

namespace gp::test {
namespace {

class AdsManagerTest : public AdsFixture {};

// An empty optional means that the key is absent before the start, which differs from being 0.
struct StartKeysCase {
    const char* name;
    std::optional<int> levelsBefore;
    int levelsAfter;
    std::optional<int> demoBefore;
    int demoAfter;
};

TEST_F(AdsManagerTest, StartWritesTheSessionKeys) {
    // A negative Demo is raised to 0 and other values stay. For the levels key, 2 turns into 1
    // while 1 and 3 stay as they are.
    const StartKeysCase cases[] = {
        {"levels 2 becomes 1, Demo -5 becomes 0", 2, 1, -5, 0},
        {"levels 3 and Demo 3 stay", 3, 3, 3, 3},
        {"missing keys: Demo written as 0", std::nullopt, 0, std::nullopt, 0},
        {"Demo 0 stays 0, levels 1 stays", 1, 1, 0, 0},
    };
    for (const StartKeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each case; in a shared one, the missing-keys case would find keys
        // left by the cases before it.
        TempDir folder;
        Prefs store(folder.path);
        engine.SetPrefs(&store);
        store.SetInt(PrefKeys::sessionstart, 7);
        if (c.levelsBefore)
            store.SetInt(PrefKeys::sessionstart_levels, *c.levelsBefore);
        if (c.demoBefore)
            store.SetInt(PrefKeys::Demo, *c.demoBefore);
        // Made once and used by all cases; only the controller and the store are replaced.
        if (!services)
            MakeServices();
        SceneObject& object = engine.CreateObject("Ads");
        object.AddComponent<Ads_Manager>();
        engine.Tick();
        // The default of -1 tells a written 0 from a missing key. The levels check below has no
        // such default, so there a missing key reads the same as 0.
        EXPECT_EQ(store.GetInt(PrefKeys::sessionstart, -1), 0);
        EXPECT_EQ(store.GetInt(PrefKeys::sessionstart_levels), c.levelsAfter);
        EXPECT_EQ(store.GetInt(PrefKeys::Demo, -1), c.demoAfter);
        EXPECT_TRUE(store.HasKey(PrefKeys::Demo));
        object.Destroy();
        engine.Tick();
        // `store` and its folder end with this pass of the loop, so the engine must stop pointing
        // at them first.
        engine.SetPrefs(&prefs);
    }
}

TEST_F(AdsManagerTest, CreationSetsTimeAndScreenAndKeepsTheObject) {
    // Stopped beforehand, so the scale of 1 below has to come from the controller's creation.
    engine.SetTimeScale(0.0f);
    Ads_Manager& controller = Started();
    EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
    EXPECT_EQ(engine.GetTime().sleepTimeout, -1);
    EXPECT_TRUE(controller.Object().KeptAcrossLoads());
    EXPECT_EQ(AdCalls::Target(), static_cast<AdCalls*>(&controller));
    // The level flow's guarded calls reach the controller.
    CurrentInterstitial()->Loaded();
    engine.Tick();
    AdCalls::CallGuarded(&AdCalls::ShowInterstitial);
    EXPECT_EQ(Shown("ShowInterstitial"), "interstitial");
}

TEST_F(AdsManagerTest, ASecondControllerDestroysItselfAndStartsNothing) {
    Ads_Manager& first = Started();
    scenes["Home"] = [this](Engine&) { AddController(); };
    // The load is only requested here; three frames leave time for the scene to appear and for the
    // second controller to remove itself.
    engine.LoadScene("Home");
    engine.RunFrames(3);
    EXPECT_EQ(Ads_Manager::Instance.Get(), &first);
    int controllers = 0;
    // Counts the components still alive, since Instance alone would not reveal a second controller
    // that stayed.
    engine.ForEachObject(
        [&](SceneObject& o) { controllers += o.GetComponent<Ads_Manager>() ? 1 : 0; });
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(record->Count("Initialize app-1"), 1);
    // The second controller must neither take over the shared call target nor clear it on its way
    // out.
    EXPECT_EQ(AdCalls::Target(), static_cast<AdCalls*>(&first));
}

// `videoInit` is the full recorded call; its " test" ending shows that the mode was passed to the
// video network.
struct IdentifierCase {
    bool testMode;
    const char* smallUnit;
    const char* interstitialUnit;
    const char* videoInit;
};

// The app id, the rewarded unit and the game id are the same in both modes. The video network has
// no separate test identifier and is told of the mode by a flag instead.
TEST_F(AdsManagerTest, TestModeSwapsTheBannerAndInterstitialUnitsOnly) {
    const IdentifierCase cases[] = {
        {false, "unit-banner", "unit-interstitial", "Initialize video 1234567"},
        {true, "test-banner", "test-interstitial", "Initialize video 1234567 test"},
    };
    for (const IdentifierCase& c : cases) {
        SCOPED_TRACE(c.testMode ? "test mode" : "live");
        record->calls.clear();
        AdSettings settings = Settings();
        settings.enableTestMode = c.testMode;
        Ads_Manager& controller = Started(settings);
        Run(controller, "RequestKobalRewarded");
        const std::string unit = c.smallUnit;
        // The small and the large banner are two ads on the same unit, so both must follow the
        // swap.
        EXPECT_EQ(record->Count("CreateBanner bottom banner " + unit), 1);
        EXPECT_EQ(record->Count("CreateBanner bottom rectangle " + unit), 1);
        EXPECT_EQ(record->Count(std::string("CreateInterstitial ") + c.interstitialUnit), 1);
        EXPECT_EQ(record->Count("Initialize app-1"), 1);
        EXPECT_EQ(record->Count("LoadAd rewarded unit-rewarded"), 1);
        EXPECT_EQ(record->Count(c.videoInit), 1);
        EXPECT_TRUE(record->requestsEmpty);
        controller.Object().Destroy();
        engine.Tick();
        // Released after the controller is gone and before Started builds the next set, so two
        // sets of services are not alive together.
        services.reset();
    }
}

// The two flags are set on the fake video network and bring about the refusal; `level` and
// `message` are the one log entry expected.
struct RefusalCase {
    const char* gameId;
    bool supported;
    bool alreadyInitialised;
    const char* level;
    const char* message;
};

TEST_F(AdsManagerTest, VideoInitialisationRefusalsStillInitialiseTheBannerNetwork) {
    const RefusalCase cases[] = {
        {"", true, false, "error", "Failed to initialize Vexa Ads. Game ID is null or empty."},
        {"1234567", false, false, "warning",
         "Unable to initialize Vexa Ads. Platform not supported."},
        {"1234567", true, true, "info", "Vexa Ads is already initialized."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.message);
        record->calls.clear();
        events.clear();
        AdSettings settings = Settings();
        settings.gameId = c.gameId;
        // Started can't be used here: the fake's flags have to be set after the services are built
        // but before the splash scene starts the controller.
        MakeServices(settings);
        videos->supported = c.supported;
        videos->initialized = c.alreadyInitialised;
        engine.LoadSceneNow("Splash");
        engine.Tick();
        EXPECT_EQ(Messages(c.level), std::vector<std::string>{c.message});
        // The listener is registered even when initialisation is refused.
        EXPECT_EQ(videos->listeners.size(), 1u);
        EXPECT_EQ(record->Count("Initialize video 1234567"), 0);
        // From here on the checks show that a refusal by one network does not cut the start short:
        // the other one is initialised and its three ads are requested.
        EXPECT_EQ(record->Count("Initialize app-1"), 1);
        EXPECT_NE(Small(), nullptr);
        EXPECT_NE(Large(), nullptr);
        EXPECT_NE(CurrentInterstitial(), nullptr);
        Ads_Manager::Instance->Object().Destroy();
        engine.Tick();
    }
}

TEST_F(AdsManagerTest, AShowBeforeStartInitialisesAtOnceAndShowsNothing) {
    MakeServices();
    Ads_Manager& controller = AddController();
    // The first call on a controller that has not started runs the whole initialisation, but its
    // own banner is only requested, so nothing is shown.
    controller.ShowSmallKobalBanner();
    EXPECT_EQ(Shown("ShowSmallKobalBanner"), "none");
    EXPECT_EQ(Field(controller, "isAdInitialized"), true);
    EXPECT_EQ(record->Count("Initialize video 1234567"), 1);
    ASSERT_NE(Small(), nullptr);
    EXPECT_FALSE(Small()->shown);

    // The start initialises again: banners are left alone, a new interstitial is requested.
    engine.Tick();
    // One from the early show and one from the start. The start does not skip its work because the
    // first round was done; each later step decides for itself whether to repeat.
    EXPECT_EQ(record->Count("Initialize app-1"), 2);
    EXPECT_EQ(record->Count("CreateBanner bottom banner unit-banner"), 1);
    EXPECT_EQ(record->Count("CreateInterstitial unit-interstitial"), 2);
    EXPECT_EQ(Messages("info"), std::vector<std::string>{"Vexa Ads is already initialized."});
    controller.ShowSmallKobalBanner();
    EXPECT_TRUE(Small()->shown);
    EXPECT_EQ(Shown("ShowSmallKobalBanner"), "banner-small");
}

TEST_F(AdsManagerTest, BannersAreRequestedHiddenWithTheirHandlers) {
    Ads_Manager& controller = Started();
    // The whole order is fixed: the listener goes in before the video network is initialised, that
    // network comes before the banner one, and each banner is hidden straight after its load is
    // requested.
    const std::vector<std::string> expected = {
        "AddListener",
        "Initialize video 1234567",
        "Initialize app-1",
        "CreateBanner bottom banner unit-banner",
        "LoadAd bottom banner",
        "Hide bottom banner",
        "CreateBanner bottom rectangle unit-banner",
        "LoadAd bottom rectangle",
        "Hide bottom rectangle",
        "CreateInterstitial unit-interstitial",
        "LoadAd interstitial",
    };
    EXPECT_EQ(record->calls, expected);
    const HandlerId loaded{&controller, "HandleAdLoaded"};
    const HandlerId error{&controller, "HandleAdError"};
    EXPECT_EQ(Small()->OnAdLoaded.Count(loaded), 1);
    EXPECT_EQ(Small()->OnAdFailedToLoad.Count(error), 1);
    // Only the small banner's failure is handled this way, so a failed large banner has no say in
    // when the splash ends.
    EXPECT_EQ(Large()->OnAdFailedToLoad.Count({&controller, "HandleAdError"}), 0);
    // The top banner is not part of the start; it is created on request.
    EXPECT_EQ(BannerAt(AdPosition::TopRight), nullptr);
}

struct SplashCase {
    const char* name;
    double reportAt; ///< seconds after the start; negative: no report
    bool loads;
    double goesOnAt; ///< the player leaves "Home" for "GamePlay"; negative: stays
    std::vector<double> homeLoads;
    const char* finalScene;
};

TEST_F(AdsManagerTest, TheSplashHandsOverOnceOnTime) {
    // A loaded banner hands over 0.1 s after its report (0.5 to 0.6) and a failed one 1 s after it
    // (0.5 to 1.5). Without an earlier hand-over the 2 s call does it. In the last case that call
    // finds the player in "GamePlay" and must not bring "Home" back.
    const SplashCase cases[] = {
        {"banner loads at 0.5 s", 0.5, true, -1.0, {0.6}, "Home"},
        {"banner fails at 0.5 s", 0.5, false, -1.0, {1.5}, "Home"},
        {"banner fails at 3 s, after the 2 s hand-over", 3.0, false, -1.0, {2.0}, "Home"},
        {"no report", -1.0, false, -1.0, {2.0}, "Home"},
        {"the 2 s call leaves a player who has gone on alone", 0.5, true, 1.0, {0.6}, "GamePlay"},
    };
    for (const SplashCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        TempDir folder;
        // An engine of its own gives each case a fresh clock and no scenes or timers from the one
        // before.
        Engine run;
        Prefs store(folder.path);
        run.SetPrefs(&store);
        // The fixture's own splash entry adds its controller to the fixture's engine, so this
        // engine needs a factory that uses the one passed in.
        run.SetSceneFactory([this](Engine& e, const std::string& name) {
            if (name == "Splash")
                e.CreateObject("AdsManager").AddComponent<Ads_Manager>();
        });
        // A new record, so that Small() below finds this case's banner and not an earlier one.
        record = std::make_shared<FakeRecord>();
        auto fakes = std::make_unique<FakeBannerNetwork>(record);
        AdServices ads(run, Settings(), std::move(fakes),
                       std::make_unique<FakeVideoNetwork>(record));
        run.LoadSceneNow("Splash");
        run.Tick();
        // Taken after the first tick, in which the controller started, so the times in the table
        // count from the start.
        const double start = run.GetTime().time;
        FakeBanner* small = Small();
        ASSERT_NE(small, nullptr);
        bool reported = false, wentOn = false;
        while (run.GetTime().time - start < 4.0) {
            // The small addition absorbs rounding in the summed frame times; without it a report
            // due at 0.5 s could slip by a frame.
            const double now = run.GetTime().time - start + 1e-6;
            if (!reported && c.reportAt >= 0.0 && now >= c.reportAt) {
                reported = true;
                // A report reaches the controller only through the main-thread queue.
                c.loads ? small->Loaded() : small->Failed();
            }
            if (!wentOn && c.goesOnAt >= 0.0 && now >= c.goesOnAt) {
                wentOn = true;
                run.LoadScene("GamePlay");
            }
            run.Tick();
        }
        // The trace listener is shared by all engines, so the fixture's `events` also holds the
        // loads of this local one.
        std::vector<double> loads = SceneLoads("Home");
        // Stops the test on a different count, since the loop below indexes both lists. A repeated
        // hand-over would show here as a second load.
        ASSERT_EQ(loads.size(), c.homeLoads.size());
        // One and a half frames of tolerance, 0.025 s: enough for frame rounding, yet well below
        // the 0.1 s delay being told apart.
        for (size_t i = 0; i < loads.size(); ++i)
            EXPECT_NEAR(loads[i] - start, c.homeLoads[i], 1.5 / 60.0);
        EXPECT_EQ(run.ActiveSceneName(), c.finalScene);
    }
}

TEST_F(AdsManagerTest, LeavingThroughTheSmallBannerDetachesItsLoadedHandler) {
    Ads_Manager& controller = Started();
    FakeBanner* small = Small();
    small->Left();
    engine.Tick();
    EXPECT_EQ(small->OnAdLoaded.Count({&controller, "HandleAdLoaded"}), 0);
    EXPECT_EQ(small->OnAdLeavingApplication.Count({&controller, "HandleAdLeftApplication"}), 0);
    // The error handler stays attached, and that difference is what the two reports below bring
    // out.
    EXPECT_EQ(small->OnAdFailedToLoad.Count({&controller, "HandleAdError"}), 1);
    events.clear();
    small->Loaded();
    small->Failed();
    engine.Tick();
    std::vector<double> delays;
    for (const auto& event : events)
        if (event["ev"] == "invoke" && event["method"] == "LoadGame")
            delays.push_back(event["delay"]);
    // Both reports were delivered but only the failure, with its 1 s delay, schedules LoadGame; a
    // loaded handler still attached would have added a second entry.
    EXPECT_EQ(delays, std::vector<double>{1.0});
}

// A successful hide also traces "none", so `bannerCall` is what separates it from an operation the
// key has stopped.
struct BannerOpCase {
    const char* op;
    bool unlocked;
    const char* shown;
    const char* bannerCall; ///< the call the fake must have seen, or empty for none
};

TEST_F(AdsManagerTest, BannerOperationsFollowTheUnlockKey) {
    // HideLargeOnRemoveAd ignores the key, unlike HideLargeKobalBanner: when the key has just been
    // set, the large banner may still be on screen and the ordinary hide no longer works.
    const BannerOpCase cases[] = {
        {"ShowSmallKobalBanner", false, "banner-small", "Show bottom banner"},
        {"ShowSmallKobalBanner", true, "none", ""},
        {"HideSmallKobalBanner", true, "none", ""},
        {"ShowLargeKobalBanner", false, "banner-large", "Show bottom rectangle"},
        {"HideLargeKobalBanner", false, "none", "Hide bottom rectangle"},
        {"HideLargeKobalBanner", true, "none", ""},
        {"HideLargeOnRemoveAd", true, "none", "Hide bottom rectangle"},
        {"ShowTopKobalBanner", false, "none", ""},
    };
    Ads_Manager& controller = Started();
    for (const BannerOpCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.unlocked ? " unlocked" : ""));
        // Written in both directions for each case, so an unlocked case does not affect the next
        // one.
        prefs.SetInt(PrefKeys::ADSUNLOCK, c.unlocked ? 1 : 0);
        record->calls.clear();
        Run(controller, c.op);
        EXPECT_EQ(Shown(c.op), c.shown);
        const std::vector<std::string> expected =
            *c.bannerCall ? std::vector<std::string>{c.bannerCall} : std::vector<std::string>{};
        EXPECT_EQ(record->calls, expected);
    }
}

TEST_F(AdsManagerTest, ANeverRequestedTopBannerFailsInsideTheGuard) {
    Ads_Manager& controller = Started();
    events.clear();
    controller.ShowTopKobalBanner();
    controller.HideTopKobalBanner();
    // Each call fails on its own and is logged as information; neither the exception nor an error
    // entry gets out to the caller.
    EXPECT_EQ(Messages("info"),
              (std::vector<std::string>{
                  "Ads_Manager.ShowTopKobalBanner: the top banner was never requested",
                  "Ads_Manager.HideTopKobalBanner: the top banner was never requested"}));
    EXPECT_TRUE(Messages("error").empty());
}

TEST_F(AdsManagerTest, DestroyBottomBannerDestroysTheTopBannerOnly) {
    Ads_Manager& controller = Started();
    Run(controller, "RequestTopBanner");
    ASSERT_NE(BannerAt(AdPosition::TopRight), nullptr);
    controller.DestroyBottomBanner();
    // The record still finds a destroyed banner, which is how its flag can be read here.
    EXPECT_TRUE(BannerAt(AdPosition::TopRight)->destroyed);
    EXPECT_FALSE(Small()->destroyed);
    // The field keeps the destroyed banner: no new request, and a show fails in the guard.
    Run(controller, "RequestTopBanner");
    EXPECT_EQ(record->Count("CreateBanner top-right banner unit-banner"), 1);
    controller.ShowTopKobalBanner();
    EXPECT_EQ(Shown("ShowTopKobalBanner"), "none");
}

TEST_F(AdsManagerTest, QuitDestroysTheSmallAndLargeBannersAndSkipsTheTopOne) {
    Started();
    events.clear();
    record->calls.clear();
    engine.Quit();
    // The default of -1 shows that quitting wrote the 0 and that the key was not simply missing.
    EXPECT_EQ(prefs.GetInt(PrefKeys::currentUnlockedsling, -1), 0);
    EXPECT_EQ(record->calls,
              (std::vector<std::string>{"Destroy bottom banner", "Destroy bottom rectangle"}));
    // A top banner that was never requested is passed over without the message that showing or
    // hiding it would log.
    EXPECT_TRUE(Messages("info").empty());
}

TEST_F(AdsManagerTest, DestroyAdsOnQuitRemovesTheControllerAndItsHandlers) {
    Ads_Manager& controller = Started();
    // Attaches the rewarded handlers, so that the last check has something to find removed.
    controller.RequestKobalRewarded();
    controller.DestroyAdsOnQuit();
    engine.Tick();
    EXPECT_EQ(Ads_Manager::Instance.Get(), nullptr);
    EXPECT_EQ(AdCalls::Target(), nullptr);
    // The networks outlive the controller, so a listener or handler left behind would be called on
    // a destroyed object.
    EXPECT_TRUE(videos->listeners.empty());
    EXPECT_EQ(banners->rewarded.OnAdLoaded.Count({&controller, "HandleRewardBasedVideoLoaded"}), 0);
    // With no controller the level flow's calls are dropped.
    AdCalls::CallGuarded(&AdCalls::Show_Kobal_Vexa);
}

} // namespace
} // namespace gp::test
