// The local banner and video networks: timing, fill, threads, what they draw and what they
// report.

#include "ads/local/HouseAdViews.h"
#include "ads/local/LocalBannerNetwork.h"
#include "ads/local/LocalVideoNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gp {
namespace {

// Short timings that the tests below count on. The engine runs 60 frames a second, so the banner's
// 0.5 is frame 30 and the interstitial's 0.2 is frame 12. The interstitial's 3.0 is the countdown
// before it can be closed. The rewarded video can be closed after 2.0 seconds and counts as
// watched at 4.0. Changing a number here means changing the waits in the tests.
LocalAdSettings Quick() {
    LocalAdSettings settings;
    settings.banner = {0.5, 1.0, 0.0};
    settings.interstitial = {0.2, 1.0, 3.0, 0.0};
    settings.rewarded = {0.2, 1.0, 2.0, 4.0};
    settings.placements["video"] = {1.0, 1.0, 2.0, 4.0};
    settings.placements["rewardedVideo"] = {1.0, 1.0, 4.0, 4.0};
    return settings;
}

class LocalNetworksTest : public testing::Test {
protected:
    LocalNetworksTest() {
        Trace::SetListener([this](const nlohmann::json& event) { events.push_back(event); });
    }
    // The listener captures this fixture, so it is cleared before the members go. Otherwise an
    // event traced while the engine is torn down would be pushed into a vector that is already
    // destroyed, since events is declared last and goes first.
    ~LocalNetworksTest() override { Trace::SetListener(nullptr); }

    // The added half rounds to the nearest frame: 0.25 seconds is 15 frames. A plain cast would
    // lose a frame whenever the product lands just under a whole number.
    void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    /// Presses a control by name the way the script's press does.
    bool Press(const std::string& name) {
        // A missing object, an object without a button and a click the button refuses all give
        // false, so a test that expects false should first check that the control's view exists.
        SceneObject* object = engine.Find(name);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        return button && button->Click();
    }
    std::string Label(const std::string& name) const {
        SceneObject* object = engine.Find(name);
        return object ? object->GetComponent<TextLabel>()->Text() : "(none)";
    }
    /// The network events of the trace, as "net event".
    std::vector<std::string> NetEvents() const {
        std::vector<std::string> out;
        // Ad events without a "net" field are left out; the rest keep their order.
        for (const auto& e : events)
            if (e["ev"] == "ad" && e.contains("net"))
                out.push_back(e["net"].get<std::string>() + " " + e["event"].get<std::string>());
        return out;
    }

    Engine engine;
    std::vector<nlohmann::json> events;
};

// The load is due at frame 30. The first wait stops at frame 24 and the second at frame 36, so the
// report must fall between them. The handler notes its thread and frame, then posts a second note
// through the queue, which shows where the work lands after the hand-over.
TEST_F(LocalNetworksTest, BannerReportsComeFromTheNetworkThreadAndReachTheMainThreadAtTheirFrame) {
    LocalBannerNetwork network(engine, Quick());
    MainThreadQueue queue(engine);
    auto banner = network.CreateBanner("unit", AdSize::Banner(), AdPosition::Bottom);
    std::thread::id raisedOn;
    long long raisedAt = -1, handledAt = -1;
    std::thread::id handledOn;
    banner->OnAdLoaded.Attach({this, "probe"}, [&](const AdSender&, const AdArgs&) {
        raisedOn = std::this_thread::get_id();
        raisedAt = engine.GetTime().frameCount;
        // The handler runs on the network's thread, and posting is what brings the inner function
        // to the main thread. Both see frame 30, so the queue is emptied within the frame that
        // raised the report.
        queue.Post([&] {
            handledOn = std::this_thread::get_id();
            handledAt = engine.GetTime().frameCount;
        });
    });
    banner->LoadAd({});
    RunSeconds(0.4);
    EXPECT_EQ(raisedAt, -1);
    RunSeconds(0.2);
    EXPECT_EQ(raisedOn, network.ReportThreadId());
    EXPECT_NE(raisedOn, std::this_thread::get_id());
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_EQ(raisedAt, 30);
    EXPECT_EQ(handledAt, 30);
}

struct FillCase {
    double fill;
    // The exact number of loads expected out of 20, or -1 when only a mixture is required.
    int loaded;
};

// Runs the same 20 loads twice for each fill and compares the outcomes in order, so both the
// choice and the sequence of reports must repeat.
TEST_F(LocalNetworksTest, FillDecidesLoadsTheSameWayEveryRun) {
    const FillCase cases[] = {{1.0, 20}, {0.0, 0}, {0.5, -1}};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.fill);
        std::vector<std::string> runs[2];
        for (auto& outcomes : runs) {
            // Each run gets its own engine and network, so nothing drawn or counted in the first
            // run can carry over to the second.
            Engine run;
            LocalAdSettings settings = Quick();
            settings.banner.fill = c.fill;
            LocalBannerNetwork network(run, settings);
            std::vector<std::unique_ptr<Banner>> banners;
            for (int i = 0; i < 20; ++i) {
                banners.push_back(network.CreateBanner("unit", AdSize::Banner(), AdPosition::Top));
                banners.back()->OnAdLoaded.Attach(
                    {this, "loaded"},
                    [&](const AdSender&, const AdArgs&) { outcomes.push_back("loaded"); });
                banners.back()->OnAdFailedToLoad.Attach(
                    {this, "failed"}, [&](const AdSender&, const AdFailedToLoadArgs& args) {
                        outcomes.push_back("failed " + args.message);
                    });
                banners.back()->LoadAd({});
            }
            // Loads are due at frame 30, so 40 frames cover all 20 of them.
            run.RunFrames(40);
        }
        // Stops the test if reports are missing or doubled, which also keeps front() below from
        // reading an empty list.
        ASSERT_EQ(runs[0].size(), 20u);
        EXPECT_EQ(runs[0], runs[1]);
        const auto loaded = std::count(runs[0].begin(), runs[0].end(), "loaded");
        if (c.loaded >= 0) {
            EXPECT_EQ(loaded, c.loaded);
        } else {
            // Both ends are excluded: at half fill, 0 or 20 loads would mean that the fill was not
            // applied.
            EXPECT_TRUE(loaded > 0 && loaded < 20) << loaded;
        }
        if (c.fill == 0.0) {
            EXPECT_EQ(runs[0].front(), "failed No fill");
        }
    }
}

// Being shown and being loaded are independent, and the view exists only while both hold. Show
// before the load is remembered and takes effect when the load arrives at frame 30. Hide removes
// the view but keeps the ad, so the next Show needs no new LoadAd.
TEST_F(LocalNetworksTest, ABannerShowsOnlyOnceItIsBothShownAndLoaded) {
    LocalBannerNetwork network(engine, Quick());
    auto banner = network.CreateBanner("unit", AdSize::Banner(), AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    EXPECT_EQ(engine.Find("HouseAdBanner"), nullptr);
    RunSeconds(0.6);
    SceneObject* view = engine.Find("HouseAdBanner");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->KeptAcrossLoads());
    banner->Hide();
    EXPECT_EQ(engine.Find("HouseAdBanner"), nullptr);
    banner->Show();
    EXPECT_NE(engine.Find("HouseAdBanner"), nullptr);
    banner->Destroy();
    engine.Tick();
    EXPECT_EQ(engine.Find("HouseAdBanner"), nullptr);
    // After Destroy the banner object still exists but refuses use, which FakeBanner imitates with
    // the same exception type.
    EXPECT_THROW(banner->Show(), std::logic_error);
    // Destroying a visible banner hides it first, so "banner hidden" comes before "banner
    // destroyed".
    EXPECT_EQ(NetEvents(),
              (std::vector<std::string>{"banner loaded", "banner visible", "banner hidden",
                                        "banner visible", "banner hidden", "banner destroyed"}));
}

TEST_F(LocalNetworksTest, ABannerLoadedWhileHiddenStaysHiddenAndATapLeavesTheApp) {
    LocalBannerNetwork network(engine, Quick());
    MainThreadQueue queue(engine);
    auto banner = network.CreateBanner("unit", AdSize::MediumRectangle(), AdPosition::Bottom);
    int left = 0;
    banner->OnAdLeavingApplication.Attach(
        {this, "left"}, [&](const AdSender&, const AdArgs&) { queue.Post([&] { ++left; }); });
    banner->LoadAd({});
    // Twice the load time, so the missing view is due to the banner never having been shown, not
    // to a load still pending.
    RunSeconds(1.0);
    EXPECT_EQ(engine.Find("HouseAdBanner"), nullptr);
    banner->Show();
    EXPECT_TRUE(Press("AdBody"));
    // The tap has only posted to the queue so far; the count changes when the next tick empties
    // it.
    EXPECT_EQ(left, 0);
    engine.Tick();
    EXPECT_EQ(left, 1);
}

// The anchor is a fraction of the view with y growing downward, so the bottom is 1.0. The offset
// runs from the anchor to the banner's centre.
struct PlacementCase {
    AdSize size;
    AdPosition position;
    Vec2 anchor;
    Vec2 offset;
    Vec2 pixels;
};

// The offset is half the banner's size, turned inward, so its edge meets the edge of the view: 75
// high at the bottom gives -37.5, 480 wide at the right gives -240, and 375 high gives -187.5. A
// centred banner needs none. All these numbers are exact in binary, so comparing floats for
// equality is sound.
TEST_F(LocalNetworksTest, BannersArePlacedAtTheirPositionInTheView) {
    const PlacementCase cases[] = {
        {AdSize::Banner(), AdPosition::Bottom, {0.5f, 1.0f}, {0.0f, -37.5f}, {480.0f, 75.0f}},
        {AdSize::Banner(), AdPosition::TopRight, {1.0f, 0.0f}, {-240.0f, 37.5f}, {480.0f, 75.0f}},
        {AdSize::MediumRectangle(),
         AdPosition::Bottom,
         {0.5f, 1.0f},
         {0.0f, -187.5f},
         {450.0f, 375.0f}},
        {AdSize::Banner(), AdPosition::Center, {0.5f, 0.5f}, {0.0f, 0.0f}, {480.0f, 75.0f}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(AdPositionName(c.position));
        const BannerPlacement place = PlaceBanner(c.size, c.position);
        EXPECT_EQ(place.anchor, c.anchor);
        EXPECT_EQ(place.offset, c.offset);
        EXPECT_EQ(place.size, c.pixels);
    }
}

TEST_F(LocalNetworksTest, TheInterstitialCoversTheScreenUntilItsCloseControlIsPressed) {
    LocalBannerNetwork network(engine, Quick());
    MainThreadQueue queue(engine);
    auto interstitial = network.CreateInterstitial("unit-i");
    std::vector<std::string> heard;
    interstitial->OnAdClosed.Attach({this, "closed"}, [&](const AdSender&, const AdArgs&) {
        queue.Post([&] { heard.push_back("closed"); });
    });
    interstitial->OnAdLeavingApplication.Attach(
        {this, "left"},
        [&](const AdSender&, const AdArgs&) { queue.Post([&] { heard.push_back("left"); }); });
    // Showing before a load has finished is an error, not a request to show later as it is with a
    // banner.
    EXPECT_THROW(interstitial->Show(), std::logic_error);
    interstitial->LoadAd({});
    RunSeconds(0.25);
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    // Showing uses up the loaded ad at once, not when it closes.
    EXPECT_FALSE(interstitial->IsLoaded());
    ASSERT_NE(engine.Find("HouseAdOverlay"), nullptr);
    EXPECT_EQ(Label("AdCountdown"), "Close in 3");
    // The close control refuses the press until the 3 seconds are over. The waits of 1.0 and 2.0
    // seconds below add up to exactly that.
    EXPECT_FALSE(Press("AdClose"));
    RunSeconds(1.0);
    EXPECT_EQ(Label("AdCountdown"), "Close in 2");
    // A tap on the ad reports leaving the app but keeps the overlay open, so the ad must still be
    // closed by its control.
    EXPECT_TRUE(Press("AdBody"));
    RunSeconds(2.0);
    EXPECT_TRUE(Press("AdClose"));
    engine.Tick();
    EXPECT_EQ(engine.Find("HouseAdOverlay"), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"left", "closed"}));
}

struct WatchCase {
    // Seconds after Show at which the close control is pressed.
    double closeAt;
    std::vector<std::string> heard;
};

// With Quick's timings a press at 2.0 seconds is accepted but earns nothing, while at 4.0 the
// reward comes before the close. Each case builds its own network and queue on the shared engine.
TEST_F(LocalNetworksTest, TheRewardedVideoRewardsOnlyAWatchToItsEnd) {
    const WatchCase cases[] = {
        {2.0, {"closed"}},
        {4.0, {"rewarded", "closed"}},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.closeAt);
        LocalBannerNetwork network(engine, Quick());
        MainThreadQueue queue(engine);
        RewardedVideo& video = network.GetRewardedVideo();
        std::vector<std::string> heard;
        video.OnAdRewarded.Attach({this, "rewarded"}, [&](const AdSender&, const AdReward&) {
            queue.Post([&] { heard.push_back("rewarded"); });
        });
        video.OnAdClosed.Attach({this, "closed"}, [&](const AdSender&, const AdArgs&) {
            queue.Post([&] { heard.push_back("closed"); });
        });
        video.LoadAd({}, "unit-r");
        RunSeconds(0.25);
        video.Show();
        RunSeconds(c.closeAt);
        EXPECT_TRUE(Press("AdClose"));
        // Empties the queue, so that the close posted by the press is in the list before it is
        // compared.
        engine.Tick();
        EXPECT_EQ(heard, c.heard);
    }
}

// Records the video network's listener calls as text.
struct RecordingListener : VideoListener {
    std::vector<std::string> calls;
    // Gives an absent id a visible text, so it cannot be mistaken for an empty one.
    static std::string Id(const std::optional<std::string>& id) { return id ? *id : "(none)"; }
    void OnVexaAdsReady(const std::optional<std::string>& id) override {
        calls.push_back("ready " + Id(id));
    }
    void OnVexaAdsDidError(const std::string& message) override {
        calls.push_back("error " + message);
    }
    void OnVexaAdsDidStart(const std::optional<std::string>& id) override {
        calls.push_back("start " + Id(id));
    }
    void OnVexaAdsDidFinish(const std::optional<std::string>& id, ShowResult result) override {
        calls.push_back(std::string("finish ") + Id(id) + " " + ShowResultName(result));
    }
};

TEST_F(LocalNetworksTest, VideoPlacementsReportReadinessStartAndResult) {
    LocalVideoNetwork network(engine, Quick());
    RecordingListener listener;
    network.AddListener(listener);
    // Added twice on purpose: each report appears once in the expected list, so a duplicate must
    // be ignored.
    network.AddListener(listener);
    EXPECT_FALSE(network.IsReady("video"));
    network.Initialize("3486103", false);
    RunSeconds(1.0);
    EXPECT_TRUE(network.IsReady("video"));
    network.Show("video");
    EXPECT_FALSE(network.IsReady("video"));
    RunSeconds(2.5);
    EXPECT_TRUE(Press("AdClose"));
    engine.Tick();
    network.Show("video");
    RunSeconds(1.0);
    network.Show("video");
    RunSeconds(4.0);
    EXPECT_TRUE(Press("AdClose"));
    engine.Tick();
    const std::vector<std::string> expected = {
        "ready rewardedVideo",
        "ready video",
        "start video",
        "finish video skipped",
        "error placement \"video\" is not ready",
        "finish video failed",
        "ready video",
        "start video",
        "finish video finished",
    };
    EXPECT_EQ(listener.calls, expected);
    network.RemoveListener(listener);
    // The placement needs 1.0 second to load again, so a "ready video" report would fall in this
    // wait if the listener were still attached.
    RunSeconds(1.5);
    EXPECT_EQ(listener.calls.size(), expected.size());
}

TEST_F(LocalNetworksTest, AnUnsupportedVideoNetworkNeverGetsReady) {
    LocalAdSettings settings = Quick();
    settings.videoSupported = false;
    LocalVideoNetwork network(engine, settings);
    EXPECT_FALSE(network.IsSupported());
    network.Initialize("3486103", true);
    // Twice the load time of a placement, so readiness had time to arrive. Initialize on an
    // unsupported network leaves it uninitialized.
    RunSeconds(2.0);
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_FALSE(network.IsReady("video"));
}

} // namespace
} // namespace gp
