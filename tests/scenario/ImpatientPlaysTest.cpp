// Plays that once left a player stuck, as a person tapped them: each must now end in a panel,
// with exactly one outcome sound.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gp {
namespace {

using test::HeadlessRun;

struct StuckBefore {
    const char* name;
    const char* script;
};

void PrintTo(const StuckBefore& play, std::ostream* out) {
    *out << play.name;
}

class ImpatientPlays : public testing::TestWithParam<StuckBefore> {};

TEST_P(ImpatientPlays, EndInAPanel) {
    const HeadlessRun run("GamePlay", GetParam().script);
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    int outcomes = 0;
    for (const auto& sound : run.Events("sound")) {
        const std::string name = sound.value("name", "");
        if (sound.value("op", "") == "play" && (name == "GameWin" || name == "GameLose"))
            ++outcomes;
    }
    EXPECT_EQ(outcomes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, ImpatientPlays,
    testing::Values(
        // A lump of cooled lava stopped Santa beside the kid.
        StuckBefore{"Level21LumpBesideTheKid", "pref LastLevel 21\nframes 183\ntap -4.500 -5.550\n"
                                               "frames 99\ntap 4.950 -4.000\nframes 2400\n"},
        // Santa hopped over the rock in the pit, brushed the floor's corner and sank through it.
        StuckBefore{"Level4SankThroughTheFloor",
                    "pref LastLevel 4\nframes 157\ntap 3.45 -6\nframes 151\ntap -5 -5.55\n"
                    "frames 2400\n"},
        // Paused while he fell from the trapdoor, Santa came out of the pause flung aside and
        // landed beside the start zone.
        StuckBefore{"Level72PausedInTheFall",
                    "pref LastLevel 72\nframes 326\ntap 5.450 -3.000\nframes 8\ntap 14.450 -3.000\n"
                    "frames 329\ntap -5.050 3.000\nframes 49\npress Pause\nframes 94\n"
                    "press Resume\nframes 2400\n"}),
    [](const testing::TestParamInfo<StuckBefore>& played) {
        return std::string(played.param.name);
    });

} // namespace
} // namespace gp
