/*
 * Plays the built game as a separate process from a short text script and judges it by the exit
 * status, stderr and trace it leaves. Each test asserts a zero status first, because the later
 * checks read a trace that a failed run may not have finished. The scripts take their state line
 * just before quit, so LastState() describes the end of the play, while labels, sounds and
 * preference writes cover the whole of it.
 */
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::HeadlessRun;

TEST(GamePlayScene, FromAnEmptyStoreItGoesStraightIntoLevelOne) {
    HeadlessRun run("GamePlay", "wait 1.5\nstate\nquit\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();

    EXPECT_TRUE(run.Logs("warning").empty()) << run.Errors();
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
    EXPECT_EQ(run.Labels(), std::vector<std::string>{"Level 1"});
    EXPECT_EQ(run.PrefWrites(), std::vector<std::string>{"LastLevel=1"});

    const nlohmann::json state = run.LastState();
    // levelNumber runs one ahead of the level on show: 2 with "Level 1" here, 3 with "Level 2" at
    // the end of the last test.
    EXPECT_EQ(state["levelManager"]["levelNumber"], 2);
    EXPECT_EQ(state["levelManager"]["Beyond"], 75);
    EXPECT_EQ(state["Global"]["_isFirstTime"], true);
    EXPECT_EQ(state["GameManager"]["_LevelLoaded"], true);
    EXPECT_EQ(state["GameManager"]["_Player"], "LevelManager/level1/Santa");
    EXPECT_EQ(state["GameManager"]["_Kid"], "LevelManager/level1/Kid");
    EXPECT_EQ(HeadlessRun::Tagged(state, "MainCamera"), "Main Camera");
    EXPECT_FALSE(HeadlessRun::Tagged(state, "Pin").empty());
    ASSERT_TRUE(state.contains("AudioManager"));
    EXPECT_EQ(state["AudioManager"]["Sounds"].size(), 34u);

    // Sound events are taken whatever their operation, so a pause or a repeated play would change
    // this list too.
    std::vector<std::string> played;
    for (const auto& sound : run.Events("sound"))
        played.push_back(sound.value("name", ""));
    EXPECT_EQ(played, (std::vector<std::string>{"MainMenu", "SmallButton"}));
}

TEST(GamePlayScene, ALaunchResumesTheStoredLevel) {
    struct Case {
        const char* what;
        std::string prefs; // leading script lines
        const char* label;
        const char* santa;
        std::vector<std::string> writes;
    };
    // The second case stores 80, past the Beyond value of 75 checked above: the label still shows
    // 80, but the objects come from level3, the number held in LastLevel_R.
    const Case cases[] = {
        {"numbered stage",
         "pref LastLevel 2\n",
         "Level 2",
         "LevelManager/level2/Santa",
         {"LastLevel=2"}},
        {"beyond stage",
         "pref LastLevel 80\npref LastLevel_R 3\n",
         "Level 80",
         "LevelManager/level3/Santa",
         {"FirstTime=1", "FirstTime=1", "LastLevel=80", "LastLevel_R=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRun run("GamePlay", c.prefs + "wait 1.5\nstate\nquit\n");
        ASSERT_EQ(run.Status(), 0) << run.Errors();
        EXPECT_EQ(run.Labels(), std::vector<std::string>{c.label});
        EXPECT_EQ(HeadlessRun::Tagged(run.LastState(), "Player"), c.santa);
        // One entry is dropped per newline in prefs, 1 for the first case and 2 for the second, so
        // each leading line must end in a newline.
        std::vector<std::string> writes = run.PrefWrites();
        // The leading pref lines are traced too; what the game wrote follows them.
        writes.erase(writes.begin(), writes.begin() + static_cast<long>(std::count(
                                                          c.prefs.begin(), c.prefs.end(), '\n')));
        EXPECT_EQ(writes, c.writes);
        EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
    }
}

TEST(GamePlayScene, ThePassPanelsReplayAndNextControlsLoadTheLevels) {
    // Level 1: pulling its action pin sends Santa to the kid; the pass panel follows.
    const std::string winLevelOne = "tap 0 -5.55\nwait 12\n";
    HeadlessRun run("GamePlay", "wait 3\n" + winLevelOne + "press Replay\nwait 3\n" + winLevelOne +
                                    "press Next\nwait 1.5\nstate\nquit\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();

    std::vector<double> passShown;
    for (const auto& event : run.Events("active"))
        if (event["object"] == "Canvas/GamePass" && event["value"] == true)
            passShown.push_back(event["t"].get<double>());
    ASSERT_EQ(passShown.size(), 2u) << "one pass panel per win, none for the replay itself";
    // The two winning taps are 12 + 3 = 15 scripted seconds apart, so a gap over 8 ties the second
    // panel to the replayed win.
    EXPECT_GT(passShown[1] - passShown[0], 8.0);

    // The replay starts level 1 again without adding a label event.
    EXPECT_EQ(run.Labels(), (std::vector<std::string>{"Level 1", "Level 2"}));
    // Each win is kept as it comes up (the first also reaches level 2 for the first time); the
    // next control's load stores the same level again.
    EXPECT_EQ(run.PrefWrites(),
              (std::vector<std::string>{"LastLevel=1", "FurthestLevel=2", "LastLevel=2",
                                        "LastLevel=2", "LastLevel=2"}));
    EXPECT_EQ(HeadlessRun::Tagged(run.LastState(), "Player"), "LevelManager/level2/Santa");
    EXPECT_EQ(run.LastState()["levelManager"]["levelNumber"], 3);
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
}

} // namespace
} // namespace gp
