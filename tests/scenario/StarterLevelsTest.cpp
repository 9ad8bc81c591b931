#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::HeadlessRun;

// One way through a starter level: the taps (world points of pin tap areas, with waits between)
// and the outcome they must reach.
struct LevelPlay {
    const char* name;
    int level;
    const char* taps;
    bool wins;
};

std::ostream& operator<<(std::ostream& out, const LevelPlay& play) {
    return out << play.name;
}

class StarterLevels : public testing::TestWithParam<LevelPlay> {};

std::vector<std::string> PlayedSounds(const HeadlessRun& run) {
    std::vector<std::string> played;
    for (const auto& sound : run.Events("sound"))
        if (sound.value("op", "") == "play")
            played.push_back(sound.value("name", ""));
    return played;
}

bool Played(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

TEST_P(StarterLevels, ReachTheirPanel) {
    const LevelPlay& play = GetParam();
    const std::string script = "pref LastLevel " + std::to_string(play.level) + "\nwait 3\n" +
                               play.taps + "\nwait 14\nstate\nquit\n";
    HeadlessRun run("GamePlay", script);
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();

    const std::vector<std::string> sounds = PlayedSounds(run);
    EXPECT_EQ(Played(sounds, "GameWin"), play.wins);
    EXPECT_EQ(Played(sounds, "GameLose"), !play.wins);
    const std::string panel = play.wins ? "Canvas/GamePass" : "Canvas/GameOver";
    bool shown = false;
    for (const auto& event : run.Events("active"))
        shown = shown || (event.value("object", "") == panel && event.value("value", false));
    EXPECT_TRUE(shown) << panel << " never came up";
}

INSTANTIATE_TEST_SUITE_P(
    Plays, StarterLevels,
    testing::Values(
        LevelPlay{"Level1ActionPinOpensTheWay", 1, "tap 0 -5.55", true},
        LevelPlay{"Level2ActionPinOffALedge", 2, "tap -3.5 0.45", true},
        LevelPlay{"Level3WallPinThenActionPin", 3, "tap 3 -5.55\nwait 2\ntap -3 -5.55", true},
        LevelPlay{"Level4WaterCoolsTheLavaPit", 4, "tap 3.45 -6\nwait 3\ntap -5 -5.55", true},
        LevelPlay{"Level4WallFirstWalksIntoLava", 4, "tap -5 -5.55", false},
        LevelPlay{"Level5GermStaysShut", 5, "tap 0 -5.55", true},
        LevelPlay{"Level5GermOnSanta", 5, "tap -4.55 -7", false},
        LevelPlay{"Level6SlideActionGate", 6, "tap 0 -5.55", true},
        LevelPlay{"Level6BombOnTheKid", 6, "tap 4.55 -7", false},
        LevelPlay{"Level7BombClearsTheGerm", 7, "tap 4.55 -1\nwait 3\ntap 0 -5.55", true},
        LevelPlay{"Level7GermOnTheKid", 7, "tap 4.55 -7", false},
        LevelPlay{"Level8KeyUnlocksTheActionPin", 8, "tap 6.55 -2\nwait 3\ntap 10 -5.55", true},
        LevelPlay{"Level8GermOnSanta", 8, "tap -4.55 -7", false}),
    [](const testing::TestParamInfo<LevelPlay>& play) { return std::string(play.param.name); });

} // namespace
} // namespace gp
