/*
 * Plays levels 1 to 15 through scripted taps and checks that each play ends in the win or the loss
 * expected of it. Each table row becomes a script for one headless run, and the run's trace events
 * are then searched for sounds and for the panel shown. Nothing is read from the live game, so a
 * row can only be judged by what the run logged.
 */
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::HeadlessRun;

// One way through a starter level: the taps (world points of pin tap areas, with waits between),
// the outcome they must reach, and the sounds that mark the path (each a name or a stem whose
// random digit the test doesn't know).
struct LevelPlay {
    // Doubles as the test's name in the suite, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int level;
    // Script lines joined by newlines, with none at the end, since the test adds its own before
    // the closing wait.
    const char* taps;
    bool wins;
    // Separated by spaces. Each is matched as a prefix, in any order, so a mark shows that a sound
    // played but not when.
    const char* marks;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const LevelPlay& play) {
    return out << play.name;
}

class StarterLevels : public testing::TestWithParam<LevelPlay> {};

// Keeps the order and the repeats, which the test's count of the final sound relies on. Sound
// events with another op are left out.
std::vector<std::string> PlayedSounds(const HeadlessRun& run) {
    std::vector<std::string> played;
    for (const auto& sound : run.Events("sound"))
        if (sound.value("op", "") == "play")
            played.push_back(sound.value("name", ""));
    return played;
}

// Matches the whole name, unlike PlayedStem, so a longer name that merely starts the same doesn't
// count as the outcome.
bool Played(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

bool PlayedStem(const std::vector<std::string>& sounds, const std::string& stem) {
    return std::any_of(sounds.begin(), sounds.end(),
                       [&](const std::string& sound) { return sound.starts_with(stem); });
}

// Splits on any run of whitespace, so extra spaces give no empty words. An empty word would be a
// prefix of every sound and match as soon as one had played.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST_P(StarterLevels, ReachTheirPanel) {
    const LevelPlay& play = GetParam();
    // For Level3WallPinThenActionPin this gives: pref LastLevel 3, wait 3, tap 3 -5.55, wait 2,
    // tap -3 -5.55, wait 14, state, quit. The first wait lets the level get ready for taps; the
    // last leaves time for the walk and the ending before the run quits.
    const std::string script = "pref LastLevel " + std::to_string(play.level) + "\nwait 3\n" +
                               play.taps + "\nwait 14\nstate\nquit\n";
    HeadlessRun run("GamePlay", script);
    // Stops the test here on a failed run, since its events would say little about the play.
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();

    const std::vector<std::string> sounds = PlayedSounds(run);
    // Both outcomes are checked, so a play that wins and also loses fails, whichever came first.
    // The count below then demands that the expected sound played exactly once.
    EXPECT_EQ(Played(sounds, "GameWin"), play.wins);
    EXPECT_EQ(Played(sounds, "GameLose"), !play.wins);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), play.wins ? "GameWin" : "GameLose"), 1);
    for (const std::string& mark : Words(play.marks))
        EXPECT_TRUE(PlayedStem(sounds, mark)) << mark << " never played";
    const std::string panel = play.wins ? "Canvas/GamePass" : "Canvas/GameOver";
    bool shown = false;
    // One event that turns the panel on is enough; a later one that hides it doesn't clear the
    // flag.
    for (const auto& event : run.Events("active"))
        shown = shown || (event.value("object", "") == panel && event.value("value", false));
    EXPECT_TRUE(shown) << panel << " never came up";
}

// Many levels have a winning row and a losing one that differ in a tap left out or in the order.
// Level 15 wins when the pin at 3.7 -7.25 goes before the one at 3.7 -3.25, and loses the other
// way round. Level 14 taps -4 -5.55 twice: the first tap must sound LockedPin and WrongKey, and
// the second comes after the tap at -1.35 -2.75. Moving a pin in a level means changing its taps
// here.
INSTANTIATE_TEST_SUITE_P(
    Plays, StarterLevels,
    testing::Values(
        LevelPlay{"Level1ActionPinOpensTheWay", 1, "tap 0 -5.55", true, "Action Pin SantaGift"},
        LevelPlay{"Level2ActionPinOffALedge", 2, "tap -3.5 0.45", true, "Action"},
        LevelPlay{"Level3WallPinThenActionPin", 3, "tap 3 -5.55\nwait 2\ntap -3 -5.55", true,
                  "Key Action"},
        LevelPlay{"Level4WaterCoolsTheLavaPit", 4, "tap 3.45 -6\nwait 3\ntap -5 -5.55", true,
                  "Key Action"},
        LevelPlay{"Level4WallFirstWalksIntoLava", 4, "tap -5 -5.55", false, "Action Fail"},
        LevelPlay{"Level5GermStaysShut", 5, "tap 0 -5.55", true, "Action"},
        LevelPlay{"Level5GermOnSanta", 5, "tap -4.55 -7", false, "Key Fail Enemy"},
        LevelPlay{"Level6SlideActionGate", 6, "tap 0 -5.55", true, "Pin"},
        LevelPlay{"Level6BombOnTheKid", 6, "tap 4.55 -7", false, "Key Fail Bomb"},
        LevelPlay{"Level7BombClearsTheGerm", 7, "tap 4.55 -1\nwait 3\ntap 0 -5.55", true,
                  "Bomb Crash Action"},
        LevelPlay{"Level7GermOnTheKid", 7, "tap 4.55 -7", false, "Fail"},
        LevelPlay{"Level8KeyUnlocksTheActionPin", 8, "tap 6.55 -2\nwait 3\ntap 10 -5.55", true,
                  "Key Action"},
        LevelPlay{"Level8GermOnSanta", 8, "tap -4.55 -7", false, "Fail Enemy"},
        LevelPlay{"Level9BombClearsTheSpike", 9, "tap 4.45 -7\nwait 3\ntap -4.5 -5.55", true,
                  "Bomb Crash Action"},
        LevelPlay{"Level9SantaWalksIntoTheSpike", 9, "tap -4.5 -5.55", false, "Fail Enemy"},
        LevelPlay{"Level10SpikeSkidsOffThePin", 10, "tap 1.45 -2.75", true, "Action"},
        LevelPlay{"Level10NoPinToTurnTheSpike", 10, "tap -8.95 -6.5\nwait 2\ntap 1.45 -2.75", false,
                  "Key Action Fail Enemy"},
        LevelPlay{"Level11SlidePinBridgesTheLava", 11, "tap 3.05 -12.25\nwait 3\ntap -5.5 -5.55",
                  true, "Pin Action"},
        LevelPlay{"Level11NoBridgeWalksIntoLava", 11, "tap -5.5 -5.55", false, "Action Fail"},
        LevelPlay{"Level11BridgeSlidBackWalksIntoLava", 11,
                  "tap 3.05 -12.25\nwait 3\ntap -3.95 -12.25\nwait 3\ntap -5.5 -5.55", false,
                  "Action Fail"},
        LevelPlay{"Level12LavaCoolsOnTheRocks", 12, "tap -3.7 -6.1\nwait 4\ntap -6.5 -5.55", true,
                  "Key Action"},
        LevelPlay{"Level12LavaOnTheKid", 12, "tap 3 -1.45", false, "Key Fail"},
        LevelPlay{"Level13ZoneStartsSanta", 13, "tap -5.55 -4", true, "Key"},
        LevelPlay{"Level13BombOnSanta", 13, "tap 4.45 -7\nwait 3\ntap -5.55 -4", false,
                  "Bomb Fail Enemy"},
        LevelPlay{"Level14LockOpensTheActionPin", 14,
                  "tap -4 -5.55\nwait 1\ntap -1.35 -2.75\nwait 3\ntap -4 -5.55", true,
                  "LockedPin WrongKey Pin Action"},
        LevelPlay{"Level14SpikeOnTheKid", 14, "tap 6.05 -4.25", false, "Key Fail"},
        LevelPlay{"Level15SpikeSpentOnTheGermThenTheBomb", 15,
                  "tap 3.7 -7.25\nwait 3\ntap 3.7 -3.25\nwait 3\ntap -4.5 -5.55", true,
                  "Crash Bomb Action"},
        LevelPlay{"Level15BombSpentOnTheSpike", 15,
                  "tap 3.7 -3.25\nwait 3\ntap 3.7 -7.25\nwait 3\ntap -4.5 -5.55", false,
                  "Bomb Crash Fail Enemy"}),
    [](const testing::TestParamInfo<LevelPlay>& play) { return std::string(play.param.name); });

} // namespace
} // namespace gp
