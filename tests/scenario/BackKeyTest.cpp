// The Back key (Escape) in the whole game: in a level it opens the pause panel, in the pause
// panel it resumes, on the pass panel it does nothing, and on the menu it leaves the game.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gp {
namespace {

using test::HeadlessRun;

std::vector<float> TimeScales(const HeadlessRun& run) {
    std::vector<float> scales;
    for (const auto& event : run.Events("timescale"))
        scales.push_back(event["value"].get<float>());
    return scales;
}

// Whether the object was shown (true) or hidden (false), in order.
std::vector<bool> Shown(const HeadlessRun& run, const std::string& object) {
    std::vector<bool> shown;
    for (const auto& event : run.Events("active"))
        if (event["object"] == object)
            shown.push_back(event["value"].get<bool>());
    return shown;
}

TEST(BackKey, InALevelItPausesAndInThePausePanelItResumes) {
    HeadlessRun run("GamePlay", "wait 3\nback\nstate\nwait 1\nback\nwait 2\nstate\nquit\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    ASSERT_EQ(run.Events("state").size(), 2u) << "the Back key left the game";
    EXPECT_EQ(run.Events("state")[0]["Global"]["_isReady"], false);
    EXPECT_EQ(run.LastState()["Global"]["_isReady"], true);
    const std::vector<float> scales = TimeScales(run);
    ASSERT_GE(scales.size(), 2u);
    EXPECT_EQ(std::vector<float>(scales.end() - 2, scales.end()), (std::vector<float>{0.0f, 1.0f}));
    const std::vector<bool> panel = Shown(run, "Canvas/GamePause");
    ASSERT_GE(panel.size(), 2u);
    EXPECT_EQ(std::vector<bool>(panel.end() - 2, panel.end()), (std::vector<bool>{true, false}));
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
}

TEST(BackKey, OnThePassPanelItDoesNothing) {
    HeadlessRun run("GamePlay", "wait 3\ntap 0 -5.55\nwait 12\nstate\nback\nwait 1\nstate\nquit\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    ASSERT_EQ(Shown(run, "Canvas/GamePass"), std::vector<bool>{true});
    ASSERT_EQ(run.Events("state").size(), 2u) << "the Back key left the game";
    EXPECT_TRUE(Shown(run, "Canvas/GamePause").empty() ||
                Shown(run, "Canvas/GamePause").back() == false);
    EXPECT_EQ(run.Events("state")[0]["GameManager"], run.LastState()["GameManager"]);
}

TEST(BackKey, OnTheMenuItLeavesTheGame) {
    HeadlessRun run("Home", "wait 3\nback\nstate\n");
    ASSERT_EQ(run.Status(), 0) << run.Errors();
    EXPECT_TRUE(run.Events("state").empty()) << "the game went on after the Back key";
    EXPECT_TRUE(run.Logs("error").empty()) << run.Errors();
}

} // namespace
} // namespace gp
