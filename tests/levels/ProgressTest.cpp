// The furthest level reached: its own key, raised by loads and wins, kept by picks of older
// levels, and taken from "LastLevel" in a store from before the key.

#include "levels/Progress.h"

#include "../scenario/GameTestKit.h"
#include "levels/PrefKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace gp {
namespace {

struct Store {
    std::optional<int> lastLevel;
    std::optional<int> furthest;
};

void Fill(Prefs& prefs, const Store& store) {
    if (store.lastLevel)
        prefs.SetInt(PrefKeys::LastLevel, *store.lastLevel);
    if (store.furthest)
        prefs.SetInt(PrefKeys::FurthestLevel, *store.furthest);
}

TEST(Progress, TheFurthestLevelIsItsOwnKeyElseTheLevelToPlay) {
    struct Case {
        const char* what;
        Store store;
        int furthest;
    };
    const Case cases[] = {
        {"empty store", {}, 1},
        {"store from before the key", {12, std::nullopt}, 12},
        {"beyond stage before the key", {80, std::nullopt}, 80},
        {"the key", {5, 30}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameWorld world;
        Fill(world.GetPrefs(), c.store);
        EXPECT_EQ(Progress::Furthest(world.GetPrefs()), c.furthest);
    }
}

TEST(Progress, ReachingALevelRaisesTheFurthestAndPickingOneKeepsIt) {
    struct Case {
        const char* what;
        Store store;
        bool pick; // Choose, else Reach
        int level;
        std::vector<std::string> writes;
        int furthest;
    };
    const Case cases[] = {
        {"a load of the same level", {7, 7}, false, 7, {"LastLevel=7"}, 7},
        {"a win raises it", {7, 7}, false, 8, {"FurthestLevel=8", "LastLevel=8"}, 8},
        {"before the key, a win raises it",
         {7, std::nullopt},
         false,
         8,
         {"FurthestLevel=8", "LastLevel=8"},
         8},
        {"a replayed old level's win keeps it", {3, 20}, false, 4, {"LastLevel=4"}, 20},
        {"before the key, a lower load keeps it",
         {20, std::nullopt},
         false,
         4,
         {"FurthestLevel=20", "LastLevel=4"},
         20},
        {"a pick of an old level keeps it", {20, 20}, true, 3, {"LastLevel=3"}, 20},
        {"before the key, a pick of an old level keeps it",
         {20, std::nullopt},
         true,
         3,
         {"FurthestLevel=20", "LastLevel=3"},
         20},
        {"a pick of the furthest", {3, 20}, true, 20, {"LastLevel=20"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameWorld world;
        Prefs& prefs = world.GetPrefs();
        Fill(prefs, c.store);
        world.Clear();
        if (c.pick)
            Progress::Choose(prefs, c.level);
        else
            Progress::Reach(prefs, c.level);
        EXPECT_EQ(world.PrefWrites(), c.writes);
        EXPECT_EQ(prefs.GetInt(PrefKeys::LastLevel), c.level);
        EXPECT_EQ(Progress::Furthest(prefs), c.furthest);
    }
}

} // namespace
} // namespace gp
