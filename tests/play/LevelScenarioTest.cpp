#include "ElementsWorld.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;

// Sounds whose names match the pattern, in order.
std::vector<std::string> Matching(const std::vector<std::string>& sounds, const char* pattern) {
    std::vector<std::string> found;
    for (const std::string& sound : sounds)
        if (std::regex_match(sound, std::regex(pattern)))
            found.push_back(sound);
    return found;
}

// Paths of the objects the trace saw deactivated, containing `part`.
std::vector<std::string> Deactivated(const test::GameWorld& world, const std::string& part) {
    std::vector<std::string> found;
    for (const nlohmann::json& event : world.Events("active"))
        if (!event.value("value", true) &&
            event.value("object", "").find(part) != std::string::npos)
            found.push_back(event.value("object", ""));
    return found;
}

std::vector<SceneObject*> Blobs(ElementsWorld& level, const std::string& group) {
    std::vector<SceneObject*> blobs;
    SceneObject& holder = level.Named(group);
    for (size_t i = 0; i < holder.ChildCount(); ++i)
        blobs.push_back(&holder.Child(i));
    return blobs;
}

TEST(LevelScenario, LavaThatFallsOnWaterCoolsIntoRockAndUsesTheWaterUp) {
    ElementsWorld level(R"(
      {"name": "Water", "position": [0, -15.7],
       "fill": {"prefab": "WaterBlob", "from": [-3.2, 0], "to": [3.2, 1.2], "step": 0.6}},
      {"name": "Lava", "position": [0, -6],
       "fill": {"prefab": "LavaBlob", "from": [-3, 0], "to": [3, 2.4], "step": 0.6}})",
                        test::Ground::Pit);
    level.Start();
    level.Run(3.0);

    const std::vector<SceneObject*> lava = Blobs(level, "Lava");
    ASSERT_GT(lava.size(), 20u);
    for (SceneObject* blob : lava) {
        SCOPED_TRACE(blob->Path());
        EXPECT_EQ(blob->Tag(), "Rock");
        EXPECT_EQ(blob->Layer(), PhysicsLayers::kRock);
        EXPECT_EQ(blob->GetComponent<Rigidbody2D>()->GravityScale(), 3.0f);
        EXPECT_TRUE(blob->ActiveSelf());
    }
    EXPECT_FALSE(level.Game()._isIce);
    const size_t water = Blobs(level, "Water").size();
    EXPECT_GE(Deactivated(level.World(), "Water/WaterBlob").size(), water / 2);
    EXPECT_FALSE(level.Game()._IsFail);
}

TEST(LevelScenario, AGermThatFallsOnSantaGivesTheFailPanel) {
    ElementsWorld level(R"({"prefab": "Germ", "position": [-8, 0]})");
    level.Start();
    level.Run(4.0);

    const std::vector<std::string> sounds = level.Sounds();
    EXPECT_EQ(Matching(sounds, "Fail[1-3]|Enemy[12]|GameLose").size(), 3u);
    EXPECT_TRUE(level.FailPanel());
    EXPECT_FALSE(level.PassPanel());
    const auto invokes = level.Invokes();
    EXPECT_NE(std::find(invokes.begin(), invokes.end(), "ShowFailPanel@1.8"), invokes.end());
    const auto scales = level.World().Events("timescale");
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.back().value("value", 1.0), 0.0);
}

// A germ or a spike that falls on the kid meets his solid body in the step it enters his trigger,
// and the contact is reported first: he reacts all the same, with the enemy sound and his kill
// clip, and the fail panel follows. Dropped from high up, it lands once the level is set up.
TEST(LevelScenario, AHazardThatFallsOnTheKidKillsHimAsAtHisTrigger) {
    for (const char* hazard : {"Spike", "Germ"}) {
        SCOPED_TRACE(hazard);
        ElementsWorld level(std::string(R"({"prefab": ")") + hazard + R"(", "position": [8, 12]})");
        level.Start();
        const GameManager& game = level.Game();
        bool killClip = false, sad = false;
        for (int frame = 0; frame < 60 * 5 && !level.FailPanel(); ++frame) {
            level.GetEngine().Tick();
            killClip = killClip || game._KidAnimation->IsPlaying("SpikeKillKid");
            sad = sad || game.SadKid->Enabled();
        }

        EXPECT_TRUE(level.FailPanel());
        EXPECT_TRUE(killClip);
        EXPECT_TRUE(sad);
        const std::vector<std::string> sounds = level.Sounds();
        EXPECT_EQ(Matching(sounds, "Fail[1-3]").size(), 1u);
        EXPECT_EQ(Matching(sounds, "Enemy[12]").size(), 1u);
    }
}

// Santa is let go by a control zone where he stands; he walks to the kid at a steady pace
// without leaving the floor, and the level is passed.
TEST(LevelScenario, SantaWalksToTheKidAndTheLevelIsPassed) {
    ElementsWorld level(R"({"prefab": "ControlTrigger", "position": [-8, -10.85]})");
    level.Start();
    SceneObject& santa = level.Named("Santa");
    level.Run(1.5);
    const Vec2 from = santa.Position();
    level.Run(2.0);
    const Vec2 to = santa.Position();
    const float pace = (to.x - from.x) / 2.0f;
    EXPECT_GT(pace, 1.8f);
    EXPECT_LT(pace, 3.0f);
    EXPECT_NEAR(to.y, from.y, 0.02f);
    level.Run(8.0);

    EXPECT_TRUE(level.PassPanel());
    EXPECT_FALSE(level.FailPanel());
    const std::vector<std::string> sounds = level.Sounds();
    const std::vector<std::string> outcome = Matching(sounds, "Pass[1-3]|SantaGift|GameWin");
    ASSERT_EQ(outcome.size(), 3u);
    EXPECT_EQ(outcome[1], "SantaGift");
    EXPECT_EQ(outcome[2], "GameWin");
}

// Across a pit filled with rock Santa hops along and still reaches the kid.
TEST(LevelScenario, SantaHopsAlongRockToTheKid) {
    ElementsWorld level(R"(
      {"prefab": "ControlTrigger", "position": [-8, -10.85]},
      {"prefab": "Rock", "position": [0, -14], "set": {"Rigidbody2D.bodyType": "static",
       "BoxCollider2D.size": [7, 4], "Sense/BoxCollider2D.size": [7.4, 4.4]}})",
                        test::Ground::Pit);
    level.Start();
    SceneObject& santa = level.Named("Santa");
    float highest = santa.Position().y;
    for (int frame = 0; frame < 60 * 12 && !level.Game().Won(); ++frame) {
        level.GetEngine().Tick();
        if (std::abs(santa.Position().x) < 2.5f)
            highest = std::max(highest, santa.Position().y);
    }
    EXPECT_TRUE(level.Game().Won());
    EXPECT_GT(highest, -10.85f + 0.2f);
}

} // namespace
} // namespace gp
