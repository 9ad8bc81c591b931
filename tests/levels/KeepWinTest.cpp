// A win is kept the moment the pass panel comes up: the pass step stores what the next loading
// step would store, so quitting on the pass panel costs the player nothing.

#include "levels/levelManager.h"

#include "FlowFixture.h"
#include "levels/PrefKeys.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gp {
namespace {

using test::FlowWorld;

struct Stored {
    const char* what;
    std::optional<int> lastLevel;
    std::optional<int> lastLevelR;
};

const Stored kStores[] = {
    {"empty store: level 1", std::nullopt, std::nullopt},
    {"level 73", 73, std::nullopt},
    {"level 74, the last numbered one", 74, std::nullopt},
    {"level 75, the first beyond", 75, 9},
    {"beyond stage", 80, 5},
};

// The progress keys among the writes: "FirstTime" is the loading step's own business.
std::vector<std::string> ProgressWrites(FlowWorld& flow) {
    std::vector<std::string> found;
    for (const std::string& write : flow.World().PrefWrites())
        if (write.starts_with(std::string(PrefKeys::LastLevel) + "=") ||
            write.starts_with(std::string(PrefKeys::LastLevel_R) + "="))
            found.push_back(write);
    return found;
}

void Win(FlowWorld& flow) {
    flow.Game().Won(true);
    flow.Flow().LevelComplete();
}

TEST(KeepWin, ThePassStepStoresWhatTheNextLoadingStepStores) {
    for (const Stored& s : kStores) {
        SCOPED_TRACE(s.what);
        FlowWorld flow;
        flow.LaunchWithStored(s.lastLevel, s.lastLevelR);
        flow.World().Clear();
        Win(flow);
        const std::vector<std::string> kept = ProgressWrites(flow);
        ASSERT_FALSE(kept.empty());
        flow.World().Clear();
        flow.Next();
        EXPECT_EQ(ProgressWrites(flow), kept);
    }
}

// The label and template of the level that follows a win, by the next control or by quitting
// on the pass panel and launching again.
std::pair<std::string, std::string> AfterAWin(const Stored& s, bool quit) {
    FlowWorld flow;
    flow.LaunchWithStored(s.lastLevel, s.lastLevelR);
    Win(flow);
    if (quit)
        flow.Relaunch();
    else
        flow.Next();
    return {flow.Label(), flow.Placed()};
}

TEST(KeepWin, ALaunchAfterQuittingOnThePassPanelStartsTheNextLevel) {
    for (const Stored& s : kStores) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(AfterAWin(s, true), AfterAWin(s, false));
    }
}

} // namespace
} // namespace gp
