#include "ElementsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

} // namespace
} // namespace gp
