#include "ElementsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;

bool Splashed(SceneObject& blob) {
    const SceneObject* splash = blob.FindChild("Splash");
    return splash && splash->ActiveSelf();
}

long Count(const std::vector<std::string>& sounds, const std::string& name) {
    return std::count(sounds.begin(), sounds.end(), name);
}

// The floor's top is at y -12, where a blob of radius 0.3 rests at -11.7.
TEST(LiquidDrop, ADropSplashesWhenItLandsFromAFallButNotFromAShortDrop) {
    struct Case {
        const char* what;
        const char* prefab;
        float startY;
        const char* sound;
        bool splashes;
    };
    for (const Case c :
         {Case{"water from high", "WaterBlob", 0.0f, "Splash", true},
          Case{"lava from high", "LavaBlob", 0.0f, "LavaSplash", true},
          Case{"water a little above the floor", "WaterBlob", -11.4f, "Splash", false},
          Case{"lava a little above the floor", "LavaBlob", -11.4f, "LavaSplash", false}}) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(std::string(R"({"prefab": ")") + c.prefab +
                            R"(", "name": "Drop", "position": [0, )" + std::to_string(c.startY) +
                            "]}");
        level.Start();
        level.Run(2.5);
        SceneObject& drop = level.Named("Drop");
        EXPECT_NEAR(drop.Position().y, -11.7f, 0.1f) << "it has landed";
        EXPECT_EQ(Splashed(drop), c.splashes);
        EXPECT_EQ(Count(level.Sounds(), c.sound), c.splashes ? 1 : 0);
    }
}

// Lava that met water on its way down lands as rock: no splash of lava.
TEST(LiquidDrop, LavaCooledIntoRockLandsWithoutASplash) {
    ElementsWorld level(R"({"prefab": "WaterBlob", "position": [0, -11.7]},
                           {"prefab": "LavaBlob", "position": [0, 8]})");
    level.Start();
    level.Run(3.0);
    SceneObject& lava = level.Named("LavaBlob");
    ASSERT_TRUE(lava.CompareTag("Rock"));
    EXPECT_LT(lava.Position().y, -10.0f) << "it has come down";
    EXPECT_FALSE(Splashed(lava));
    EXPECT_EQ(Count(level.Sounds(), "LavaSplash"), 0);
}

// Where each drop of the group is, from the group's middle: what a rigid fall keeps as it was.
std::vector<Vec2> Shape(const SceneObject& group) {
    std::vector<Vec2> at;
    Vec2 middle;
    for (size_t i = 0; i < group.ChildCount(); ++i) {
        at.push_back(group.Child(i).Position());
        middle = middle + at.back() * (1.0f / static_cast<float>(group.ChildCount()));
    }
    for (Vec2& p : at)
        p = p - middle;
    return at;
}

float MostMoved(const std::vector<Vec2>& before, const std::vector<Vec2>& after) {
    float most = 0.0f;
    for (size_t i = 0; i < before.size(); ++i)
        most = std::max(most, (after[i] - before[i]).Length());
    return most;
}

// A ledge high above the floor; taking it away lets what rests on it go, as a pulled pin does.
constexpr const char* kLedge = R"({"prefab": "Terrain", "name": "Ledge", "position": [0, 0],
                                   "set": {"BoxCollider2D.size": [4, 0.5]}},)";

// Drops packed on the ledge.
std::string DropsOnALedge(const std::string& prefab) {
    return std::string(kLedge) +
           R"({"name": "Drops", "position": [0, 0.55], "fill": {"prefab": ")" + prefab +
           R"(", "from": [-1.2, 0], "to": [1.2, 1.2], "step": 0.6}})";
}

struct Fall {
    std::vector<Vec2> before, after;
};

// Lets the drops rest, takes the ledge away and follows them down for 0.6 s, still well above
// the floor.
Fall LetGo(const std::string& objects) {
    ElementsWorld level(objects);
    level.Start();
    level.Run(1.0);
    Fall fall;
    fall.before = Shape(level.Named("Drops"));
    level.Named("Ledge").SetActive(false);
    level.Run(0.6);
    fall.after = Shape(level.Named("Drops"));
    EXPECT_LT(level.Named("Drops").Child(0).Position().y, -0.5f) << "they fell";
    return fall;
}

// Let go together, the drops do not fall as one slab: the group's shape changes as it falls,
// each drop its own way, and the same way in every run, so the level checker's proof holds.
TEST(LiquidDrop, DropsLetGoTogetherFallApartAndTheSameWayEveryTime) {
    for (const char* prefab : {"WaterBlob", "LavaBlob"}) {
        SCOPED_TRACE(prefab);
        const Fall fall = LetGo(DropsOnALedge(prefab));
        EXPECT_GT(MostMoved(fall.before, fall.after), 0.1f) << "no longer the shape they had";
        const Fall again = LetGo(DropsOnALedge(prefab));
        ASSERT_EQ(again.after.size(), fall.after.size());
        for (size_t i = 0; i < fall.after.size(); ++i) {
            EXPECT_EQ(again.after[i].x, fall.after[i].x);
            EXPECT_EQ(again.after[i].y, fall.after[i].y);
        }
    }
}

// The push aside is the liquid's: one drop of lava let go from a ledge leaves straight down no
// more, but the same drop cooled into rock (by water dropped on it) falls straight.
TEST(LiquidDrop, OnlyLiquidIsPushedAsideWhenLetGo) {
    struct Case {
        const char* what;
        const char* above; // dropped on the lava before it is let go
        bool pushed;
    };
    const char* waterOnIt = R"({"prefab": "WaterBlob", "position": [0, 2.6]},)";
    for (const Case c : {Case{"lava", "", true}, Case{"lava cooled into rock", waterOnIt, false}}) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(std::string(kLedge) + c.above +
                            R"({"prefab": "LavaBlob", "name": "Drop", "position": [0, 0.55]})");
        level.Start();
        level.Run(1.0);
        SceneObject& drop = level.Named("Drop");
        ASSERT_EQ(drop.CompareTag("Rock"), !c.pushed);
        const float x = drop.Position().x;
        level.Named("Ledge").SetActive(false);
        level.Run(0.6);
        ASSERT_LT(drop.Position().y, -0.5f) << "it fell";
        EXPECT_EQ(std::abs(drop.Position().x - x) > 0.02f, c.pushed) << drop.Position().x - x;
    }
}

} // namespace
} // namespace gp
