#include "ElementsWorld.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;
using test::Solid;
using test::Touch;

bool Played(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

// Once Santa reaches the kid the level is won: a hazard that reaches the kid afterwards, at
// any moment up to and after the pass panel, fails nothing and shows no second panel.
TEST(OutcomeRace, AWinStaysAWin) {
    struct Case {
        const char* what;
        const char* killer;
        double strikesAt;
    };
    const Case cases[] = {
        {"strike before the gift pops", "Spike", 0.5},
        {"strike before the pass is handed over", "Spike", 2.0},
        {"lava before the pass is handed over", "LavaBlob", 2.4},
        {"strike just before the pass panel", "Spike", 3.9},
        {"strike after the pass panel", "Spike", 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(R"({"prefab": "Spike", "position": [3, -11.5]},
                               {"prefab": "LavaBlob", "position": [0, -11.7]})");
        level.Start();
        GameManager& game = level.Game();
        SceneObject& kid = level.Named("Kid");
        game._ReadyToMove = true;
        level.Clear();

        level.Element("Kid").OnTriggerBegin(Solid(level.Named("Santa")));
        EXPECT_TRUE(game.Won());
        EXPECT_FALSE(game._ReadyToMove);
        EXPECT_TRUE(game._IsKidReached);
        level.Run(c.strikesAt);
        SceneObject& killer = level.Named(c.killer);
        level.Element(c.killer).OnContactBegin(
            Touch(killer, Solid(kid), {7.5f, -11.5f}, {-1.0f, 0.0f}));
        EXPECT_FALSE(game._IsFail);
        level.Run(7.0 - c.strikesAt);

        const std::vector<std::string> sounds = level.Sounds();
        EXPECT_TRUE(Played(sounds, "SantaGift"));
        EXPECT_TRUE(level.PassPanel());
        EXPECT_TRUE(Played(sounds, "GameWin"));
        EXPECT_FALSE(level.FailPanel());
        EXPECT_FALSE(Played(sounds, "GameLose"));
        EXPECT_FALSE(game._Pause->ActiveSelf());
    }
}

// The win trigger takes Santa only while the level is neither won nor failed.
TEST(WinTrigger, IgnoresSantaOnceTheLevelIsDecided) {
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "won");
        ElementsWorld level;
        level.Start();
        GameManager& game = level.Game();
        game._IsFail = failed;
        game.Won(!failed);
        game._ReadyToMove = true;
        level.Clear();
        level.Element("Kid").OnTriggerBegin(Solid(level.Named("Santa")));
        EXPECT_TRUE(game._ReadyToMove);
        EXPECT_TRUE(level.Sounds().empty());
        EXPECT_TRUE(level.Invokes().empty());
    }
}

// The gift pop turns Santa to the kid, moves the gift effect onto the kid and shows the
// kid's happy face; Santa level with the kid faces left.
TEST(GiftPop, TurnsSantaAndHandsTheGiftToTheKid) {
    struct Case {
        float santaX;
        float scaleX;
    };
    for (const Case c : {Case{-8.0f, 1.0f}, Case{8.0f, -1.0f}, Case{9.0f, -1.0f}}) {
        SCOPED_TRACE(c.santaX);
        ElementsWorld level;
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        SceneObject& kid = level.Named("Kid");
        game.Won(true);
        santa.SetLocalPosition({c.santaX, santa.LocalPosition().y});
        level.Clear();
        level.Element("Kid").GiftPop();
        EXPECT_EQ(santa.LocalScale(), (Vec2{c.scaleX, 1.0f}));
        EXPECT_EQ(game._GiftEffect->Parent(), &kid);
        EXPECT_TRUE(game._GiftEffect->ActiveSelf());
        EXPECT_TRUE(game.HappyKid->Enabled());
        EXPECT_TRUE(game.WinEffect->ActiveSelf());
        EXPECT_TRUE(game._KidAnimation->IsPlaying("BoyWin"));
        EXPECT_EQ(level.Sounds(), std::vector<std::string>{"SantaGift"});
        EXPECT_EQ(level.Invokes(), std::vector<std::string>{"ShowPassPanel@3"});
    }
}

} // namespace
} // namespace gp

namespace gp {
namespace {

// Santa falling out of the world (through a gap in the ground, or flung over the side) fails
// the level the way a hazard does, once; anything else out there just goes.
TEST(LeavingTheWorld, SantaOutOfTheWorldFailsTheLevelOnce) {
    struct Case {
        const char* what;
        Vec2 at;
    };
    const Case cases[] = {
        {"below the ground", {-8.0f, -30.0f}},
        {"beside the frame", {-16.0f, -10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level;
        level.Start();
        level.Clear();
        level.Named("Santa").SetPosition(c.at);
        level.Run(4.0);

        const std::vector<std::string> sounds = level.Sounds();
        EXPECT_TRUE(level.Game()._IsFail);
        EXPECT_TRUE(level.FailPanel());
        EXPECT_FALSE(level.PassPanel());
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GameLose"), 1);
    }
}

TEST(LeavingTheWorld, AnElementOutOfTheWorldGoesQuietly) {
    ElementsWorld level(R"({"prefab": "Bomb", "position": [3, -11.5]})");
    level.Start();
    level.Clear();
    SceneObject& bomb = level.Named("Bomb");
    bomb.SetPosition({3.0f, -40.0f});
    level.Run(2.0);

    EXPECT_FALSE(bomb.ActiveSelf());
    EXPECT_FALSE(level.Game()._IsFail);
    EXPECT_TRUE(level.Sounds().empty());
}

} // namespace
} // namespace gp
