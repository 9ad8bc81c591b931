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

// A hazard that reaches the kid after Santa has: the outcome is the hand-over that comes
// first. Santa reaches the kid at 0 s; the gift pops at 1 s and the pass is handed over at
// 4 s; a spike hands its fail over 1.8 s after it strikes, lava 1.5 s after.
TEST(OutcomeRace, TheFirstHandOverDecidesTheLevel) {
    struct Case {
        const char* what;
        const char* killer;
        double strikesAt;
        bool giftPops;
        bool pass;
        bool fail;
    };
    const Case cases[] = {
        {"kill before the gift pops", "Spike", 0.5, false, false, true},
        {"fail handed over before the pass", "Spike", 2.0, true, false, true},
        {"lava's fail handed over before the pass", "LavaBlob", 2.4, true, false, true},
        {"fail handed over after the pass", "Spike", 2.4, true, true, false},
        {"kill after the pass was handed over", "Spike", 4.5, true, true, true},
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
        EXPECT_TRUE(game._IsFail);
        level.Run(7.0 - c.strikesAt);

        const std::vector<std::string> sounds = level.Sounds();
        EXPECT_EQ(Played(sounds, "SantaGift"), c.giftPops);
        EXPECT_EQ(level.PassPanel(), c.pass);
        EXPECT_EQ(Played(sounds, "GameWin"), c.pass);
        EXPECT_EQ(level.FailPanel(), c.fail);
        EXPECT_EQ(Played(sounds, "GameLose"), c.fail);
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
