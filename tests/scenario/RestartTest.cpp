// The level's instant way out: the top bar's restart control and the pause panel's replay
// control reload the level being played, as it first was, under the same label.

#include "HeadlessRun.h"
#include "ShippedGame.h"

#include "levels/Global.h"
#include "levels/levelManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ShippedGame;

constexpr double kPinsTakeTaps = 2.6;
constexpr float kSettleTolerance = 0.05f;

// Where every pin and Santa stand, by path, one frame after the level was placed.
std::map<std::string, Vec2> Positions(Engine& engine) {
    std::map<std::string, Vec2> at;
    for (const char* tag : {"Pin", "Player", "Kid"})
        for (SceneObject* object : engine.FindAllWithTag(tag))
            at[object->Path()] = object->Position();
    return at;
}

void ExpectSamePlaces(const std::map<std::string, Vec2>& was,
                      const std::map<std::string, Vec2>& is) {
    ASSERT_EQ(was.size(), is.size());
    for (const auto& [path, place] : was) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(is.contains(path));
        EXPECT_NEAR(is.at(path).x, place.x, kSettleTolerance);
        EXPECT_NEAR(is.at(path).y, place.y, kSettleTolerance);
    }
}

std::string PlacedLevel(Engine& engine) {
    SceneObject* flow = engine.Find("LevelManager");
    return flow && flow->ChildCount() > 0 ? flow->Child(0).Name() : "";
}

// Restarts the level by the top bar or through the pause panel; false when the control the
// player would use is not there.
bool Restart(ShippedGame& game, bool fromPause) {
    if (!fromPause)
        return game.Press("Restart");
    return game.Press("Pause") && game.Press("Replay");
}

struct RestartCase {
    const char* what;
    int lastLevel;
    int lastLevelR;  // 0: not stored
    const char* pin; // tapped before the restart; changes nothing that ends the level
    const char* placed;
    const char* label;
    bool fromPause;
};

TEST(Restart, ReloadsTheLevelAsItFirstWasUnderTheSameLabel) {
    const RestartCase cases[] = {
        {"numbered stage, top bar", 4, 0, "WaterPin", "level4", "Level 4", false},
        {"numbered stage, pause panel", 4, 0, "WaterPin", "level4", "Level 4", true},
        {"beyond stage, top bar", 80, 3, "Pin1", "level3", "Level 80", false},
        {"beyond stage, pause panel", 80, 3, "Pin1", "level3", "Level 80", true},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedGame game;
        game.GetPrefs().SetInt("LastLevel", c.lastLevel);
        if (c.lastLevelR)
            game.GetPrefs().SetInt("LastLevel_R", c.lastLevelR);
        game.Launch();
        const std::map<std::string, Vec2> first = Positions(game.GetEngine());
        game.Run(kPinsTakeTaps);
        game.TapPin(c.pin);
        game.Run(1.0);
        const int counter = levelManager::levelNumber;
        game.Clear();

        ASSERT_TRUE(Restart(game, c.fromPause));
        game.GetEngine().Tick();

        EXPECT_EQ(PlacedLevel(game.GetEngine()), c.placed);
        EXPECT_EQ(levelManager::Instance->Level->Text(), c.label);
        EXPECT_TRUE(game.Events("label").empty()) << "the label was set again";
        EXPECT_EQ(game.PrefWrites(), std::vector<std::string>{});
        EXPECT_EQ(levelManager::levelNumber, counter);
        EXPECT_EQ(game.GetEngine().GetTime().timeScale, 1.0f);
        const GameManager& play = *GameManager::Instance;
        EXPECT_FALSE(play.GamePause->ActiveSelf());
        EXPECT_TRUE(play._Pause->ActiveSelf());
        EXPECT_FALSE(play._Panels->Enabled());
        ExpectSamePlaces(first, Positions(game.GetEngine()));

        // The restarted level plays: its pins take taps once more, and the pin goes again.
        game.Run(kPinsTakeTaps);
        EXPECT_TRUE(Global::Instance->_isReady);
        game.TapPin(c.pin);
        game.Run(1.0);
        EXPECT_EQ(game.GetEngine().Find(c.pin), nullptr) << "the pin was not pulled again";
    }
}

// Every shipped level restarts from the top bar with the level a moment into play: whatever
// the first pin set moving, the level is placed again as it first was.
TEST(Restart, EveryLevelRestartsAsItFirstWas) {
    ShippedGame game;
    for (int level = 1; level <= 74; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        game.GetPrefs().SetInt("LastLevel", level);
        game.Relaunch();
        const std::map<std::string, Vec2> first = Positions(game.GetEngine());
        game.Run(kPinsTakeTaps);
        const std::vector<SceneObject*> pins = game.GetEngine().FindAllWithTag("Pin");
        ASSERT_FALSE(pins.empty());
        game.TapPin(pins.front()->Name());
        game.Run(0.5);
        // A pin that ends the level at once leaves the panel's replay control as the way back.
        ASSERT_TRUE(game.Press("Restart") || game.Press("Replay"));
        game.GetEngine().Tick();
        EXPECT_EQ(PlacedLevel(game.GetEngine()), "level" + std::to_string(level));
        EXPECT_EQ(levelManager::Instance->Level->Text(), "Level " + std::to_string(level));
        EXPECT_EQ(game.GetEngine().GetTime().timeScale, 1.0f);
        ExpectSamePlaces(first, Positions(game.GetEngine()));
    }
}

// An impatient player restarts again before the restarted level has set itself up (1.1 s):
// the set-up still due belongs to a level that is gone, and only the newest one runs.
TEST(Restart, RestartsDuringTheSetUpLeaveOneSetUpOfTheLevelPlaced) {
    for (const double between : {0.3, 0.8}) {
        SCOPED_TRACE("restarted again after " + std::to_string(between) + " s");
        ShippedGame game;
        game.GetPrefs().SetInt("LastLevel", 4);
        game.Launch();
        game.Run(0.2);
        ASSERT_TRUE(game.Press("Restart"));
        game.Run(between);
        ASSERT_TRUE(game.Press("Restart"));
        game.Run(1.5);
        EXPECT_TRUE(game.Events("log").empty()) << game.Events("log").front().dump();
        const GameManager& play = *GameManager::Instance;
        ASSERT_TRUE(play._Player);
        EXPECT_EQ(play._Player->Path(), "LevelManager/level4/Santa");
        EXPECT_TRUE(play._LevelLoaded);
        EXPECT_TRUE(play._PlayerAnimation);
    }
}

TEST(Restart, TheHarnessPressesBothControlsByName) {
    test::HeadlessRun run("GamePlay", "pref LastLevel 2\nwait 3\npress Restart\nwait 1\n"
                                      "press Pause\npress Replay\nwait 1\nquit\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
    EXPECT_EQ(run.Labels(), std::vector<std::string>{"Level 2"});
    std::vector<float> scales;
    for (const auto& event : run.Events("timescale"))
        scales.push_back(event.value("value", -1.0f));
    EXPECT_EQ(scales, (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f}))
        << "the launch, the restart, the pause, then the replay";
}

} // namespace
} // namespace gp
