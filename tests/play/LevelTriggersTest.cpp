#include "ElementsWorld.h"

#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gp {
namespace {

using test::ElementsWorld;

bool LavaShown(SceneObject& blob) {
    return blob.Child(0).GetComponent<LiquidBlob>()->Enabled();
}

bool RockShown(SceneObject& blob) {
    return blob.Child(0).Child(1).GetComponent<SpriteRenderer>()->Enabled();
}

bool SteamShown(SceneObject& blob) {
    return blob.Child(0).Child(2).ActiveSelf();
}

long Hisses(const ElementsWorld& level) {
    const auto sounds = level.Sounds();
    return std::count(sounds.begin(), sounds.end(), "Steam");
}

// Runs frames until the object's tag is "Rock"; false when it never becomes one. The lava of
// these levels starts high enough to fall for longer than the set-up takes.
bool UntilRock(ElementsWorld& level, SceneObject& object) {
    for (int frame = 0; frame < 300 && !object.CompareTag("Rock"); ++frame)
        level.GetEngine().Tick();
    return object.CompareTag("Rock");
}

TEST(Cooling, LavaOnWaterLooksLikeRockAtOnceAndFallsHeavy0_4sLater) {
    ElementsWorld level(R"({"prefab": "WaterBlob", "position": [0, -11.7]},
                           {"prefab": "LavaBlob", "position": [0, 8]})");
    level.Start();
    SceneObject& lava = level.Named("LavaBlob");
    EXPECT_FALSE(SteamShown(lava));
    ASSERT_TRUE(UntilRock(level, lava));
    EXPECT_EQ(lava.Layer(), PhysicsLayers::kRock);
    EXPECT_TRUE(RockShown(lava));
    EXPECT_FALSE(LavaShown(lava));
    EXPECT_TRUE(SteamShown(lava)) << "it hisses into steam as it cools";
    EXPECT_EQ(Hisses(level), 1);
    EXPECT_TRUE(level.Game()._isIce);
    EXPECT_EQ(lava.GetComponent<Rigidbody2D>()->GravityScale(), 1.0f);
    level.Run(0.45);
    EXPECT_EQ(lava.GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
    EXPECT_FALSE(level.Game()._isIce);
    EXPECT_FALSE(level.Named("WaterBlob").ActiveSelf());
}

// However fast the water comes, the lava it lands on cools. The water is used up as it touches
// the lava, often in the step after it entered the lava's sense, and when thrown down hard in
// that same step.
TEST(Cooling, WaterLandingOnLavaAlwaysCoolsIt) {
    struct Case {
        const char* name;
        float height; // above the lava's centre
        float speed;  // downwards, when let go
    };
    const Case cases[] = {
        {"let go just above", 2.0f, 0.0f},
        {"falling fast", 4.0f, 15.0f},
        {"thrown down hard", 3.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementsWorld level(R"({"prefab": "LavaBlob", "position": [0, -11.7]},
            {"prefab": "WaterBlob", "position": [0, 10],
             "set": {"Rigidbody2D.gravityScale": 0}})");
        level.Start();
        SceneObject& lava = level.Named("LavaBlob");
        SceneObject& water = level.Named("WaterBlob");
        water.SetPosition({0.0f, lava.Position().y + c.height});
        auto* body = water.GetComponent<Rigidbody2D>();
        body->SetGravityScale(1.0f);
        body->SetVelocity({0.0f, -c.speed});
        level.Run(2.5);
        EXPECT_FALSE(water.ActiveSelf());
        EXPECT_TRUE(lava.CompareTag("Rock"));
        EXPECT_TRUE(RockShown(lava));
        EXPECT_EQ(lava.GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
    }
}

// Lava that reaches rock turns into rock too, but keeps its lava look until the cooling ends;
// the rock it touched, authored or not, falls heavy from then on and stays rock.
TEST(Cooling, LavaOnRockTurnsIntoRockAndTheRockFallsHeavy) {
    ElementsWorld level(R"({"prefab": "Rock", "position": [0, -11.5]},
                           {"prefab": "LavaBlob", "position": [0, 8]})");
    level.Start();
    SceneObject& lava = level.Named("LavaBlob");
    SceneObject& rock = level.Named("Rock");
    ASSERT_TRUE(UntilRock(level, lava));
    EXPECT_EQ(lava.Layer(), PhysicsLayers::kRock);
    EXPECT_TRUE(LavaShown(lava));
    EXPECT_FALSE(RockShown(lava));
    EXPECT_FALSE(SteamShown(lava));
    level.Run(0.45);
    EXPECT_FALSE(LavaShown(lava));
    EXPECT_TRUE(RockShown(lava));
    EXPECT_TRUE(SteamShown(lava)) << "the steam comes with the rock look";
    EXPECT_EQ(Hisses(level), 1);
    EXPECT_EQ(lava.GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
    EXPECT_EQ(rock.GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
    EXPECT_TRUE(rock.CompareTag("Rock"));
    EXPECT_TRUE(RockShown(rock));
}

// A rock whose first child is not a look (here its sense) still has its body taken at set-up.
TEST(Cooling, ARockWithoutTheLookStillFallsHeavy) {
    ElementsWorld level(R"({"name": "Bare", "tag": "Rock", "layer": 17, "position": [0, -11.5],
        "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"},
          {"type": "LevelTriggers"}],
        "children": [{"name": "Sense", "layer": 14, "components": [
          {"type": "BoxCollider2D", "isTrigger": true, "size": [2.6, 2.6]}]}]},
      {"prefab": "LavaBlob", "position": [0, 8]})");
    level.Start();
    ASSERT_TRUE(UntilRock(level, level.Named("LavaBlob")));
    level.Run(0.45);
    EXPECT_EQ(level.Named("Bare").GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
}

TEST(HazardIdle, EveryHazardCallsOnceAsTheLevelStarts) {
    ElementsWorld level(R"({"prefab": "Bomb", "position": [-3, -11.45]},
                           {"prefab": "Germ", "position": [0, -11.45]},
                           {"prefab": "Spike", "position": [3, -11.5]})");
    level.Start();
    const auto sounds = level.Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Wait1"), 3);
}

} // namespace
} // namespace gp
