#include "levels/levelManager.h"

#include "FlowFixture.h"
#include "levels/AdCalls.h"
#include "levels/Global.h"
#include "levels/PrefKeys.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/TilemapRenderer.h"
#include "platform/ui/Image.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::FlowWorld;

std::string Key(const char* key, int value) {
    return std::string(key) + "=" + std::to_string(value);
}

// What one loading step from an empty store leaves behind.
struct Step {
    int step;
    int label;
    bool beyond; // the template is the one stored in "LastLevel_R", else the step's own
    int lastLevel;
    int counter;
    int beyondAfter;
    bool firstTimeWritten;
};

void ExpectStep(FlowWorld& flow, const Step& s) {
    SCOPED_TRACE("loading step " + std::to_string(s.step));
    const std::vector<std::string> writes = flow.World().PrefWrites();
    EXPECT_EQ(flow.Label(), "Level " + std::to_string(s.label));
    EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), s.lastLevel);
    EXPECT_EQ(levelManager::levelNumber, s.counter);
    EXPECT_EQ(flow.Flow().Beyond, s.beyondAfter);
    std::vector<std::string> expected;
    if (s.firstTimeWritten)
        expected.push_back(Key(PrefKeys::FirstTime, 1));
    // Every level after the first is the furthest one reached so far.
    if (s.step > 1)
        expected.push_back(Key(PrefKeys::FurthestLevel, s.lastLevel));
    expected.push_back(Key(PrefKeys::LastLevel, s.lastLevel));
    if (s.beyond) {
        const int t = flow.GetPrefs().GetInt(PrefKeys::LastLevel_R);
        EXPECT_GE(t, 1);
        EXPECT_LE(t, 74);
        EXPECT_EQ(flow.Placed(), "level" + std::to_string(t));
        expected.push_back(Key(PrefKeys::LastLevel_R, t));
    } else {
        EXPECT_EQ(flow.Placed(), "level" + std::to_string(s.step));
    }
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(Global::Instance->_isFirstTime, s.step <= 75);
}

TEST(LevelFlow, ProgressesThroughTheNumberedStageIntoTheBeyondStage) {
    FlowWorld flow;
    flow.Start();
    std::vector<Step> steps;
    for (int n = 1; n <= 74; ++n)
        steps.push_back({n, n, false, n, n + 1, 75, false});
    steps.push_back({75, 75, true, 75, 75, 76, false});
    steps.push_back({76, 76, true, 76, 75, 77, true});
    steps.push_back({77, 77, true, 77, 75, 78, true});
    steps.push_back({78, 78, true, 78, 75, 79, true});

    std::set<std::string> beyondTemplates;
    for (const Step& s : steps) {
        ExpectStep(flow, s);
        if (s.beyond)
            beyondTemplates.insert(flow.Placed());
        flow.World().Clear();
        flow.Next();
    }
    EXPECT_GT(beyondTemplates.size(), 1u) << "beyond-stage templates are drawn anew each time";
    // Template 75 does not exist here: asking for it would have logged an error.
    EXPECT_TRUE(flow.World().Logs("error").empty());
}

TEST(LevelFlow, ALoadingStepResetsThePlayControllerAndThePanels) {
    FlowWorld flow;
    flow.Start();
    GameManager& game = flow.Game();
    game.Won(true);
    game._IsFail = true;
    game._ReadyToMove = true;
    game._IsKidLeft = game._IsKidRight = true;
    for (const char* panel :
         {"Canvas/GamePass", "Canvas/GameOver", "Canvas/GamePause", "Canvas/WinEffect"})
        flow.At(panel).SetActive(true);
    flow.At("Canvas/Pause").SetActive(false);
    game._BackGround->SetEnabled(true);
    game._Panels->SetEnabled(true);
    Camera& camera = *Camera::Main(flow.GetEngine());
    camera.orthographicSize = 11.0f;
    camera.SetPosition({3.0f, 4.0f, -10.0f});
    flow.GetEngine().SetTimeScale(0.0f);
    flow.World().Clear();

    flow.Next();

    EXPECT_FALSE(game.Won());
    EXPECT_FALSE(game._IsFail);
    EXPECT_FALSE(game._ReadyToMove);
    EXPECT_FALSE(game._IsKidLeft);
    EXPECT_FALSE(game._IsKidRight);
    for (const char* panel :
         {"Canvas/GamePass", "Canvas/GameOver", "Canvas/GamePause", "Canvas/WinEffect"})
        EXPECT_FALSE(flow.At(panel).ActiveSelf()) << panel;
    EXPECT_TRUE(flow.At("Canvas/Pause").ActiveSelf());
    EXPECT_FALSE(game._BackGround->Enabled());
    EXPECT_FALSE(game._Panels->Enabled());
    EXPECT_FLOAT_EQ(camera.orthographicSize, 20.0f);
    EXPECT_EQ(camera.Position3(), (Vec3{0.0f, 0.0f, -10.0f}));
    EXPECT_FLOAT_EQ(flow.GetEngine().GetTime().timeScale, 1.0f);
    EXPECT_EQ(flow.World().Sounds("play"), std::vector<std::string>{"SmallButton"});
    EXPECT_TRUE(flow.Flow().Animator->IsPlaying("FadeOut"));
    EXPECT_EQ(game._pinNumber, 2 % 3 + 1);

    // The play controller was switched off and on, so it looks for the new Santa in 0.5 s.
    const auto invokes = flow.World().Events("invoke");
    ASSERT_EQ(invokes.size(), 1u);
    EXPECT_EQ(invokes[0]["method"], "ReferenceGetter");
    flow.World().Run(1.2);
    EXPECT_EQ(game._Player.Get(), flow.Flow().Object().Child(0).FindChild("Santa"));
    EXPECT_TRUE(game._LevelLoaded);
}

TEST(LevelFlow, ThePlacedLevelIsTheOnlyChildWithItsTileMapBehindTheElements) {
    FlowWorld flow;
    flow.Start();
    flow.Next();
    flow.Flow().Loader();
    flow.Flow().ReplayLoader();
    flow.GetEngine().Tick();

    const SceneObject& holder = flow.Flow().Object();
    ASSERT_EQ(holder.ChildCount(), 1u);
    EXPECT_EQ(holder.Child(0).Name(), "level3");
    const auto* tiles = holder.Child(0).FindChild("Level1")->GetComponent<TilemapRenderer>();
    EXPECT_EQ(tiles->sortingLayer.Name(), "Level Back Elements");
    EXPECT_EQ(tiles->sortingOrder, -1);
    EXPECT_EQ(flow.Game()._pinNumber, 3 % 3 + 1);
}

TEST(LevelFlow, TheReplacedLevelLeavesTheWorldAtOnce) {
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "next");
        FlowWorld flow;
        flow.Start();
        SceneObject& old = flow.Flow().Object().Child(0);
        replay ? flow.Flow().ReplayLoader() : flow.Flow().Loader();
        // Still this frame: nothing of the old level may meet the new one in a physics step.
        EXPECT_FALSE(old.ActiveInHierarchy());
        EXPECT_EQ(flow.GetEngine().FindAllWithTag("Player").size(), 1u);
        EXPECT_TRUE(flow.Flow().Object().Child(1).ActiveInHierarchy());
    }
}

TEST(LevelFlow, PlayResumesAfterANewLaunchWhereTheStoreLeftIt) {
    struct Case {
        const char* what;
        std::optional<int> lastLevel, lastLevelR;
        int label;
        std::optional<int> placed; // nullopt: a beyond-stage template drawn at random
        bool firstTime;            // "FirstTime" written and the first-time flag cleared
        int nextLabel;
    };
    const Case cases[] = {
        {"empty store", std::nullopt, std::nullopt, 1, 1, false, 2},
        {"stored 0", 0, std::nullopt, 1, 1, false, 2},
        {"stored 5", 5, std::nullopt, 5, 5, false, 6},
        {"stored 74", 74, std::nullopt, 74, 74, false, 75},
        {"first beyond level", 75, 3, 75, 3, true, 76},
        {"deep in the beyond stage", 90, 12, 90, 12, true, 91},
        {"beyond without its template", 90, std::nullopt, 90, std::nullopt, true, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow;
        flow.LaunchWithStored(c.lastLevel, c.lastLevelR);

        EXPECT_EQ(flow.Label(), "Level " + std::to_string(c.label));
        const int stored = c.lastLevel && *c.lastLevel > 0 ? *c.lastLevel : 1;
        EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), stored);
        const int placed = c.placed ? *c.placed : flow.GetPrefs().GetInt(PrefKeys::LastLevel_R);
        EXPECT_EQ(flow.Placed(), "level" + std::to_string(placed));
        EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::FirstTime), c.firstTime ? 1 : 0);
        EXPECT_EQ(Global::Instance->_isFirstTime, !c.firstTime);

        flow.Next();
        EXPECT_EQ(flow.Label(), "Level " + std::to_string(c.nextLabel));
        EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), c.nextLabel);
        EXPECT_TRUE(flow.World().Logs("error").empty());
    }
}

TEST(LevelFlow, ARelaunchInTheBeyondStageReplaysTheSameLevelUnderItsNumber) {
    FlowWorld flow;
    flow.GetPrefs().SetInt(PrefKeys::LastLevel, 73);
    flow.Relaunch();
    for (int i = 0; i < 4; ++i)
        flow.Next();
    const std::string label = flow.Label();
    const std::string placed = flow.Placed();
    ASSERT_EQ(label, "Level 77");

    flow.Relaunch(7);
    EXPECT_EQ(flow.Label(), label);
    EXPECT_EQ(flow.Placed(), placed);
    flow.Next();
    EXPECT_EQ(flow.Label(), "Level 78");
}

TEST(LevelFlow, NumbersAtTheTopOfTheRangeStayThereAndNeverSendProgressBack) {
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int lastLevel, lastLevelR;
        std::vector<int> labels; // the launch, then each next level
    };
    const Case cases[] = {
        {"typed just below the top", kMost - 1, 9, {kMost - 1, kMost, kMost, kMost}},
        {"typed at the top", kMost, 9, {kMost, kMost, kMost}},
        {"a stored template number at the top", 80, kMost, {80, 81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow;
        flow.LaunchWithStored(c.lastLevel, c.lastLevelR);
        for (size_t i = 0; i < c.labels.size(); ++i) {
            if (i > 0)
                flow.Next();
            EXPECT_EQ(flow.Label(), "Level " + std::to_string(c.labels[i]));
            EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), c.labels[i]);
            EXPECT_FALSE(flow.Placed().empty()) << "a level is placed";
        }
    }
}

TEST(LevelFlow, ReplayReloadsTheLevelBeingPlayedAndWritesNothing) {
    struct Case {
        const char* what;
        std::optional<int> lastLevel, lastLevelR;
        int nextsBefore;
    };
    const Case cases[] = {
        {"numbered stage", std::nullopt, std::nullopt, 4},
        {"beyond stage, the level of the launch", 80, 9, 0},
        {"beyond stage, a level drawn in this run", 80, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow;
        flow.LaunchWithStored(c.lastLevel, c.lastLevelR);
        for (int i = 0; i < c.nextsBefore; ++i)
            flow.Next();
        const std::string placed = flow.Placed();
        const std::string label = flow.Label();
        const int counter = levelManager::levelNumber;
        const int storedLast = flow.GetPrefs().GetInt(PrefKeys::LastLevel);
        flow.Game()._IsFail = true;
        flow.GetEngine().SetTimeScale(0.0f);
        flow.World().Clear();

        flow.Replay();

        EXPECT_EQ(flow.Placed(), placed);
        EXPECT_EQ(flow.Label(), label);
        EXPECT_EQ(levelManager::levelNumber, counter);
        EXPECT_TRUE(flow.World().PrefWrites().empty());
        EXPECT_FALSE(flow.Game()._IsFail);
        EXPECT_FLOAT_EQ(flow.GetEngine().GetTime().timeScale, 1.0f);
        EXPECT_EQ(flow.World().Sounds("play"), std::vector<std::string>{"SmallButton"});

        flow.Next();
        EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), storedLast + 1);
    }
}

// A stand-in ad controller that records what the level flow asks of it.
struct RecordingAds : Component, AdCalls {
    std::vector<std::string> calls;
    bool failing = false;
    void ShowInterstitial() override { Record("ShowInterstitial"); }
    void Show_Kobal_Vexa() override { Record("Show_Kobal_Vexa"); }
    void Show_Vexa_Kobal() override { Record("Show_Vexa_Kobal"); }
    void Record(const char* op) {
        calls.push_back(op);
        if (failing)
            throw std::runtime_error("no fill");
    }
};

void ExpectPassPanel(FlowWorld& flow, bool shown) {
    GameManager& game = flow.Game();
    EXPECT_EQ(flow.At("Canvas/GamePass").ActiveSelf(), shown);
    EXPECT_EQ(flow.At("Canvas/WinEffect").ActiveSelf(), shown);
    EXPECT_EQ(flow.At("Canvas/Pause").ActiveSelf(), !shown);
    EXPECT_EQ(game._BackGround->Enabled(), shown);
    EXPECT_EQ(game._Panels->Enabled(), shown);
    EXPECT_EQ(game._ReadyToMove, !shown);
    EXPECT_EQ(flow.World().Sounds("play"),
              shown ? std::vector<std::string>{"GameWin"} : std::vector<std::string>{});
}

TEST(LevelFlow, ThePassStepRunsUnlessTheLevelIsFailedAndNotWon) {
    struct Case {
        bool failed, won, runs;
    };
    for (const Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, true, true},
                         Case{true, false, false}}) {
        SCOPED_TRACE(std::string("_IsFail ") + (c.failed ? "true" : "false") + ", Won " +
                     (c.won ? "true" : "false"));
        FlowWorld flow;
        flow.Start();
        flow.Game()._IsFail = c.failed;
        flow.Game().Won(c.won);
        flow.Game()._ReadyToMove = true;
        Camera& camera = *Camera::Main(flow.GetEngine());
        camera.orthographicSize = 12.0f;
        flow.World().Clear();

        flow.Flow().LevelComplete();

        ExpectPassPanel(flow, c.runs);
        EXPECT_FLOAT_EQ(camera.orthographicSize, c.runs ? 20.0f : 12.0f);
        // The win is kept at once: level 2 is the one to play next, and the furthest reached.
        const std::vector<std::string> kept = {"FurthestLevel=2", "LastLevel=2"};
        EXPECT_EQ(flow.World().PrefWrites(), c.runs ? kept : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(flow.GetEngine().GetTime().timeScale, 1.0f);
    }
}

TEST(LevelFlow, TheFailStepRunsOnlyForAFailedLevel) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "not failed");
        FlowWorld flow;
        flow.Start();
        auto& ads = flow.GetEngine().CreateObject("Ads").AddComponent<RecordingAds>();
        AdCalls::SetTarget(ads);
        flow.World().Run(1.2); // the set-up finds Santa's animation player
        GameManager& game = flow.Game();
        ASSERT_TRUE(game._PlayerAnimation);
        game._PlayerAnimation->Object().SetActive(true);
        game._PlayerAnimation->Play();
        game._ReadyToMove = true;
        game._IsFail = failed;
        flow.World().Clear();

        flow.Flow().LevelFail();

        EXPECT_EQ(flow.At("Canvas/GameOver").ActiveSelf(), failed);
        EXPECT_EQ(flow.At("Canvas/Pause").ActiveSelf(), !failed);
        EXPECT_EQ(game._BackGround->Enabled(), failed);
        EXPECT_EQ(game._Panels->Enabled(), failed);
        EXPECT_EQ(game._ReadyToMove, !failed);
        EXPECT_EQ(game._PlayerAnimation->IsPlaying(), !failed);
        EXPECT_FLOAT_EQ(flow.GetEngine().GetTime().timeScale, failed ? 0.0f : 1.0f);
        EXPECT_EQ(flow.World().Sounds("play"),
                  failed ? std::vector<std::string>{"GameLose"} : std::vector<std::string>{});
        EXPECT_EQ(ads.calls, failed ? std::vector<std::string>{"Show_Kobal_Vexa"}
                                    : std::vector<std::string>{});
    }
}

TEST(LevelFlow, ASecondFailHandOverOfTheSameLossChangesNothing) {
    FlowWorld flow;
    flow.Start();
    auto& ads = flow.GetEngine().CreateObject("Ads").AddComponent<RecordingAds>();
    AdCalls::SetTarget(ads);
    flow.Game()._IsFail = true;
    flow.World().Clear();

    flow.Flow().LevelFail();
    flow.Flow().LevelFail();

    EXPECT_TRUE(flow.At("Canvas/GameOver").ActiveSelf());
    EXPECT_EQ(flow.World().Sounds("play"), std::vector<std::string>{"GameLose"});
    EXPECT_EQ(ads.calls, std::vector<std::string>{"Show_Kobal_Vexa"});
}

TEST(LevelFlow, ThePassStepAsksForTheAdThatTheCounterSelects) {
    struct Case {
        int counter;
        const char* ad; // nullptr: none
    };
    const Case cases[] = {{1, nullptr},
                          {3, nullptr},
                          {4, "ShowInterstitial"},
                          {11, "ShowInterstitial"},
                          {12, "Show_Kobal_Vexa"},
                          {31, "Show_Kobal_Vexa"},
                          {32, "Show_Vexa_Kobal"},
                          {75, "Show_Vexa_Kobal"}};
    FlowWorld flow;
    flow.Start();
    auto& ads = flow.GetEngine().CreateObject("Ads").AddComponent<RecordingAds>();
    AdCalls::SetTarget(ads);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        ads.calls.clear();
        levelManager::levelNumber = c.counter;
        flow.Flow().LevelComplete();
        EXPECT_EQ(ads.calls, c.ad ? std::vector<std::string>{c.ad} : std::vector<std::string>{});
    }
}

TEST(LevelFlow, AFailingOrMissingAdControllerChangesNothingAndSaysNothing) {
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "failing controller" : "no controller");
        FlowWorld flow;
        flow.Start();
        if (present) {
            auto& ads = flow.GetEngine().CreateObject("Ads").AddComponent<RecordingAds>();
            ads.failing = true;
            AdCalls::SetTarget(ads);
        }
        levelManager::levelNumber = 40;
        flow.World().Clear();
        flow.Flow().LevelComplete();
        ExpectPassPanel(flow, true);

        flow.Game()._IsFail = true;
        flow.Flow().LevelFail();
        EXPECT_TRUE(flow.At("Canvas/GameOver").ActiveSelf());
        EXPECT_FLOAT_EQ(flow.GetEngine().GetTime().timeScale, 0.0f);
        EXPECT_TRUE(flow.World().Events("log").empty());
    }
}

TEST(LevelFlow, ANumberWithoutATemplatePlaysAStandInAndSaysWhich) {
    struct Case {
        const char* what;
        std::set<int> templates;
        std::optional<int> lastLevel, lastLevelR;
        const char* placed; // "" for none
        int label;
        int storedLast;
        std::optional<int> storedR;
        const char* error; // in the one error logged
        const char* nextPlaced;
    };
    const Case cases[] = {
        {"a negative stored level", test::AllTemplates(), -3, std::nullopt, "level1", 1, 1,
         std::nullopt, "level -3", "level2"},
        {"a gap in the templates",
         {1, 2, 3, 5},
         4,
         std::nullopt,
         "level3",
         4,
         4,
         std::nullopt,
         "level template 4",
         "level5"},
        {"past the authored templates",
         {1, 2, 3},
         7,
         std::nullopt,
         "level3",
         7,
         7,
         std::nullopt,
         "level template 7",
         "level3"},
        {"a damaged beyond template above 74", test::AllTemplates(), 80, 500, "level74", 80, 80, 74,
         "level template 500", nullptr},
        {"a damaged beyond template below 1", test::AllTemplates(), 80, -2, "level1", 80, 80, 1,
         "level template -2", nullptr},
        {"only higher templates",
         {5, 6},
         2,
         std::nullopt,
         "level5",
         2,
         2,
         std::nullopt,
         "level template 2",
         "level5"},
        {"no templates at all",
         {},
         std::nullopt,
         std::nullopt,
         "",
         1,
         1,
         std::nullopt,
         "level template 1",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow(c.templates);
        flow.LaunchWithStored(c.lastLevel, c.lastLevelR);

        EXPECT_EQ(flow.Placed(), c.placed);
        EXPECT_EQ(flow.Label(), "Level " + std::to_string(c.label));
        EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel), c.storedLast);
        if (c.storedR) {
            EXPECT_EQ(flow.GetPrefs().GetInt(PrefKeys::LastLevel_R), *c.storedR);
        }
        const auto errors = flow.World().Logs("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];

        if (c.nextPlaced) {
            flow.Next();
            EXPECT_EQ(flow.Placed(), c.nextPlaced);
        }
    }
}

TEST(LevelFlow, ATemplateWithoutItsBackTileMapIsReportedAndStillPlayed) {
    FlowWorld flow({1, 2});
    flow.WriteLevel("level1", R"({"name": "level1", "children": [{"name": "Pin", "tag": "Pin"}]})");
    flow.Start();
    EXPECT_EQ(flow.Placed(), "level1");
    const auto errors = flow.World().Logs("error");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("\"Levels/level1\": no child \"Level1\""), std::string::npos)
        << errors[0];
    EXPECT_EQ(levelManager::levelNumber, 2);
    EXPECT_EQ(flow.Game()._pinNumber, 1);
}

TEST(LevelFlow, ATemplatePastTheContentLimitsPlaysAStandInAndNamesTheFault) {
    const std::string pinsFar = R"({"name": "level3", "children": [{"name": "Pins", "children": [
        {"name": "Pin2", "tag": "Pin", "position": [0, 5000]}]}]})";
    FlowWorld flow({1, 2, 3});
    flow.WriteLevel("level3", pinsFar);
    flow.LaunchWithStored(3, std::nullopt);
    EXPECT_EQ(flow.Placed(), "level2");
    EXPECT_EQ(flow.Label(), "Level 3");
    const auto errors = flow.World().Logs("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("levels/level3.json: object \"level3/Pins/Pin2\", key \"position\""),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("placing template 2 instead"), std::string::npos) << errors[0];
}

} // namespace
} // namespace gp
