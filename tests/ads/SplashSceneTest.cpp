// The authored "Splash" scene with the local networks of the build: the hand-over to "Home",
// the menu's banner and a full-screen ad after a level, read from the trace.

#include "AdsFixture.h"

#include "platform/audio/Audio.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace gp::test {
namespace {

// One run of the game's first scene: the scene from content, "Home" standing in for the menu
// by asking for the small banner as the menu does on creation.
struct SplashRun {
    explicit SplashRun(const AdSettings& settings) : prefs(dir.path), library(GIFTPIN_CONTENT_DIR) {
        // The scene holds the sound registry, whose list names the game's sounds.
        sounds.LoadFolder(std::filesystem::path(GIFTPIN_CONTENT_DIR) / "sounds");
        Audio::Install(audio.get(), &sounds);
        engine.SetPrefs(&prefs);
        // Set before the services are made and the scene is loaded, so their first events are in
        // the trace too.
        Trace::SetListener([this](const nlohmann::json& event) { trace.push_back(event); });
        ads = AdServices::MakeLocal(engine, settings);
        engine.SetSceneFactory([this](Engine& e, const std::string& name) {
            if (name == "Splash")
                InstantiateScene(e, library.Scene(name));
            // This goes through the manager that the Splash scene brought in, so it depends on
            // that object surviving the change of scene.
            if (name == "Home")
                Ads_Manager::Instance->ShowSmallKobalBanner();
        });
        engine.LoadSceneNow("Splash");
    }
    // The trace listener and the audio both refer to members of this object, so they are detached
    // before those members are destroyed.
    ~SplashRun() {
        Trace::SetListener(nullptr);
        Audio::Install(nullptr, nullptr);
    }

    void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Gives -1.0 when nothing matches, which fails both the time comparisons and the check for a
    // time above 0.
    double FirstTime(const std::function<bool(const nlohmann::json&)>& match) const {
        for (const auto& event : trace)
            if (match(event))
                return event["t"];
        return -1.0;
    }
    double SceneAt(const std::string& name) const {
        // The order of the two tests matters: "name" is read only on scene events, because
        // indexing a const json object needs the key to exist.
        return FirstTime([&](const auto& e) { return e["ev"] == "scene" && e["name"] == name; });
    }
    // Uses value() with a default because not all ad events carry these fields.
    double NetAt(const std::string& event, const std::string& format) const {
        return FirstTime([&](const auto& e) {
            return e["ev"] == "ad" && e.value("event", "") == event &&
                   e.value("format", "") == format;
        });
    }
    int Count(const std::function<bool(const nlohmann::json&)>& match) const {
        return static_cast<int>(std::count_if(trace.begin(), trace.end(), match));
    }
    // A failed assertion here leaves only this function; the calling test is marked as failed but
    // carries on.
    void Press(const std::string& name) {
        SceneObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_TRUE(object->GetComponent<Button>()->Click()) << name;
    }

    // Declared first because prefs is built from its path, and it is therefore also destroyed
    // last.
    TempDir dir;
    SoundLibrary sounds;
    std::unique_ptr<AudioDevice> audio = AudioDevice::Open(true);
    Engine engine;
    Prefs prefs;
    ContentLibrary library;
    std::vector<nlohmann::json> trace;
    // Declared after the engine, so the services are destroyed before the engine they were made
    // with.
    std::unique_ptr<AdServices> ads;
};

// Reads the settings from the game's content, so the times expected below, such as the banner's
// 0.5 seconds, change with that content.
AdSettings Shipped() {
    return AdSettings::Load(GIFTPIN_CONTENT_DIR);
}

TEST(SplashSceneTest, TheMenuFollowsTheSmallBannerAndItsBannerAppearsAtTheBottom) {
    SplashRun run(Shipped());
    run.RunSeconds(3.0);
    ASSERT_NE(Ads_Manager::Instance.Get(), nullptr);
    const double loaded = run.NetAt("loaded", "banner");
    // The tolerance is one and a half frames, 0.025 seconds, since events can only fall on a
    // frame.
    EXPECT_NEAR(loaded, 0.5, 1.5 / 60.0);
    // The menu is due 0.1 seconds after the load, at about 0.6 seconds.
    EXPECT_NEAR(run.SceneAt("Home"), loaded + 0.1, 1.5 / 60.0);
    EXPECT_EQ(run.Count([](const auto& e) { return e["ev"] == "scene" && e["name"] == "Home"; }),
              1);
    EXPECT_EQ(run.engine.ActiveSceneName(), "Home");
    EXPECT_GT(run.FirstTime([](const auto& e) {
        return e["ev"] == "ad" && e.value("event", "") == "visible" &&
               e.value("position", "") == "bottom" && e.value("format", "") == "banner";
    }),
              0.0);
    EXPECT_NE(run.engine.Find("HouseAdBanner"), nullptr);
}

// The failure comes when the load would have, at 0.5 seconds, so the menu is due at about 1.5.
// Home still asks for its banner, but without an ad there is no view.
TEST(SplashSceneTest, WithoutFillTheMenuFollowsOneSecondAfterTheFailure) {
    AdSettings settings = Shipped();
    settings.local.banner.fill = 0.0;
    SplashRun run(settings);
    run.RunSeconds(3.0);
    const double failed = run.NetAt("failed", "banner");
    EXPECT_NEAR(failed, 0.5, 1.5 / 60.0);
    EXPECT_NEAR(run.SceneAt("Home"), failed + 1.0, 1.5 / 60.0);
    EXPECT_EQ(run.engine.Find("HouseAdBanner"), nullptr);
}

TEST(SplashSceneTest, AFullScreenAdAfterALevelClosesAndTheNextOneLoads) {
    SplashRun run(Shipped());
    run.RunSeconds(2.5);
    Ads_Manager::Instance->Show_Kobal_Vexa();
    ASSERT_NE(run.engine.Find("HouseAdOverlay"), nullptr);
    run.RunSeconds(3.0);
    run.Press("AdClose");
    run.RunSeconds(1.2);
    EXPECT_EQ(run.engine.Find("HouseAdOverlay"), nullptr);
    const int interstitialsLoaded = run.Count([](const auto& e) {
        return e["ev"] == "ad" && e.value("event", "") == "loaded" &&
               e.value("format", "") == "interstitial";
    });
    // One load before the first show and one after it was closed: the replacement is requested
    // without the test asking for it.
    EXPECT_EQ(interstitialsLoaded, 2);
    // With the next interstitial loaded and the normal placement ready, the next policy call
    // shows the interstitial again; the one after that, while it is shown, the video.
    Ads_Manager::Instance->Show_Kobal_Vexa();
    run.RunSeconds(3.0);
    run.Press("AdClose");
    // No frame runs between the press and this call, so a replacement interstitial has had no time
    // to load and the policy turns to the video.
    Ads_Manager::Instance->Show_Kobal_Vexa();
    std::vector<std::string> shown;
    for (const auto& e : run.trace)
        if (e["ev"] == "ad" && e.value("op", "") == "Show_Kobal_Vexa")
            shown.push_back(e["shown"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"interstitial", "interstitial", "video"}));
}

// Half fill and a refresh each half second give many chances in 6 seconds for two runs to differ.
// The whole traces are compared, so an event field that varies from run to run, such as a clock
// time or an address, would break this test.
TEST(SplashSceneTest, TheSameRunGivesTheSameTrace) {
    AdSettings settings = Shipped();
    settings.local.banner.fill = 0.5;
    settings.local.banner.refreshSeconds = 0.5;
    std::vector<nlohmann::json> traces[2];
    for (auto& trace : traces) {
        SplashRun run(settings);
        run.RunSeconds(6.0);
        // Copied while the run is alive, so events from its teardown are not part of the
        // comparison.
        trace = run.trace;
    }
    EXPECT_EQ(traces[0], traces[1]);
}

} // namespace
} // namespace gp::test
