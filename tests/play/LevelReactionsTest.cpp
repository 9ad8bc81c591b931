/*
 * Hands made-up collision reports to the contact handlers of level elements and checks how the
 * level answers: velocities, sounds, delayed calls, animations and the fail state. A test builds
 * and starts an ElementsWorld, then puts the game into the state it needs. Where sounds and
 * delayed calls are compared exactly, level.Clear() comes just before the contact, so that only
 * the reaction is on record. The last test ticks the engine instead and leaves the reporting to
 * the physics, because there the order of the two sides matters.
 */
#include "ElementsWorld.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;
using test::Solid;
using test::Touch;
using test::TouchWithoutPoints;

// True when the whole name is the stem and one digit from 1 to last: with "Fail" and 3, Fail2
// matches but Fail, Fail4 and Fail12 do not. The number lands inside a character class, so last
// has to stay between 1 and 9.
bool Numbered(const std::string& name, const std::string& stem, int last) {
    return std::regex_match(name, std::regex(stem + "[1-" + std::to_string(last) + "]"));
}

// The pin is centred at x 0 and y -8 and is 0.5 thick, so its top lies at -7.75, the height of the
// contact points used below.
const char* const kSpikeUnderPin = R"(
  {"prefab": "Spike", "position": [0, -11.5]},
  {"name": "Pin", "tag": "Pin", "position": [0, -8],
   "components": [{"type": "BoxCollider2D", "size": [6, 0.5]}]})";

// Row 1: a spike that meets a pin is sent away from the side of the pin's centre it hit.
TEST(SpikeMeetsPin, GoesByWhereItHitAgainstThePinsCentre) {
    struct Case {
        const char* what;
        std::vector<ContactPoint2D> points;
        Vec2 velocity;
    };
    // Neither part is zero, so a velocity left alone can be told from one that was set or cleared.
    const Vec2 before{0.5f, 0.25f};
    // A hit at x 1 is right of the centre at 0 and gives -2; a hit at -1 gives 2. Both replace the
    // vertical 0.25 with 0. With no side to choose, the old velocity stays.
    const Case cases[] = {
        {"right of the centre", {{{1.0f, -7.75f}, {0.0f, 1.0f}}}, {-2.0f, 0.0f}},
        {"left of the centre", {{{-1.0f, -7.75f}, {0.0f, 1.0f}}}, {2.0f, 0.0f}},
        {"exactly above the centre", {{{0.0f, -7.75f}, {0.0f, 1.0f}}}, before},
        {"no contact point", {}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(kSpikeUnderPin);
        level.Start();
        SceneObject& spike = level.Named("Spike");
        Rigidbody2D& body = *spike.GetComponent<Rigidbody2D>();
        body.SetVelocity(before);
        // Starts without contact points and takes the case's own list, so the empty list goes
        // through the same handler.
        Collision2D report = TouchWithoutPoints(spike, Solid(level.Named("Pin")));
        report.contacts = c.points;
        level.Element("Spike").OnContactBegin(report);
        EXPECT_EQ(body.Velocity(), c.velocity);
    }
}

// Row 6: the bomb vanishes at its third step, so what it asks for after that stays silent
// and unseen, whatever the level's state.
TEST(BombMeetsKid, VanishesAtOnceAndFailsTheLevelWhateverItsState) {
    struct Case {
        const char* what;
        bool failed;
        bool won;
        // Whether the kid's death clip plays. It is held back only when the level had already
        // failed, though the sad face and the fail panel still come.
        bool kidClip;
    };
    const Case cases[] = {
        {"level running", false, false, true},
        {"already failed", true, false, false},
        {"already won", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(R"({"prefab": "Bomb", "position": [6, -11.45]})");
        level.Start();
        GameManager& game = level.Game();
        game._IsFail = c.failed;
        game.Won(c.won);
        SceneObject& bomb = level.Named("Bomb");
        SceneObject& kid = level.Named("Kid");
        level.Clear();

        level.Element("Bomb").OnContactBegin(
            Touch(bomb, Solid(kid), {7.0f, -11.0f}, {-1.0f, 0.0f}));

        const std::vector<std::string> sounds = level.Sounds();
        // Fatal, as both entries are indexed next; it also proves that nothing else was heard.
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_TRUE(Numbered(sounds[0], "Fail", 3)) << sounds[0];
        EXPECT_EQ(sounds[1], "Bomb");
        EXPECT_FALSE(bomb.ActiveSelf());
        // The entry reads as the call's name, then its delay in seconds.
        EXPECT_EQ(level.Invokes(), std::vector<std::string>{"ShowFailPanel@1.8"});
        EXPECT_TRUE(game.SadKid->Enabled());
        EXPECT_EQ(game._KidAnimation->IsPlaying("BombKillKid"), c.kidClip);
        EXPECT_TRUE(game._IsFail);
        EXPECT_TRUE(
            PhysicsWorld::Of(level.GetEngine()).IsIgnoringCollision(Solid(bomb), Solid(kid)));
        // Just past the 1.8 second delay, so the panel must be up by now.
        level.Run(1.9);
        EXPECT_TRUE(level.FailPanel());
    }
}

// A spike that stays on Santa kills him once: a first touch that begins runs the Santa fail
// steps, one that only persists runs the lighter persisting case; neither runs again.
TEST(SpikeOnSanta, KillsOnceWhetherTheTouchBeganOrPersists) {
    struct Case {
        const char* what;
        bool begins;
        // A touch that begins adds an Enemy sound after the Fail sound and clears _ReadyToMove;
        // one that only persists does neither.
        bool enemySound;
        bool stillReady;
    };
    const Case cases[] = {
        {"touch persists", false, false, true},
        {"touch begins, then persists", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(R"({"prefab": "Spike", "position": [-6.5, -11.5]})");
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        SceneObject& spike = level.Named("Spike");
        LevelTriggers& element = level.Element("Spike");
        // Santa is set walking, with his clip playing and a speed of 2, so that the checks below
        // can see the kill stop him.
        game._ReadyToMove = true;
        game._Animating->SetActive(true);
        game._PlayerAnimation->Play();
        game._PlayerRB2D->SetVelocity({2.0f, 0.0f});
        level.Clear();

        const Collision2D report = Touch(spike, Solid(santa), {-7.0f, -11.5f}, {1.0f, 0.0f});
        if (c.begins)
            element.OnContactBegin(report);
        // When the touch has already begun, this call must add nothing, which is why two sounds
        // are expected there and not three.
        element.OnContactPersist(report);

        const std::vector<std::string> sounds = level.Sounds();
        ASSERT_EQ(sounds.size(), c.enemySound ? 2u : 1u);
        EXPECT_TRUE(Numbered(sounds[0], "Fail", 3)) << sounds[0];
        if (c.enemySound) {
            EXPECT_TRUE(Numbered(sounds[1], "Enemy", 2)) << sounds[1];
        }
        EXPECT_TRUE(game._IsFail);
        EXPECT_EQ(game._ReadyToMove, c.stillReady);
        EXPECT_TRUE(game._PlayerAnimation->IsPlaying("SpikeKillSanta"));
        EXPECT_EQ(game._PlayerRB2D->Velocity(), (Vec2{0.0f, 0.0f}));
        EXPECT_TRUE(game.SadSanta->Enabled());
        EXPECT_EQ(level.Invokes(), std::vector<std::string>{"ShowFailPanel@1.8"});

        // One more persisting touch is compared with the copy of the sounds taken above, so a
        // second kill would show as an extra sound or a second delayed call.
        element.OnContactPersist(report);
        EXPECT_EQ(level.Sounds(), sounds);
        EXPECT_EQ(level.Invokes().size(), 1u);
    }
}

// A spike falling on a germ: whichever of the two the physics reports first, the spike
// vanishes and the germ shows its reaction and stays.
TEST(SpikeMeetsGerm, TheSpikeVanishesAndTheGermReactsWhicheverSideHearsFirst) {
    const char* const germ = R"({"prefab": "Germ", "position": [2, -11.45]})";
    const char* const spike = R"({"prefab": "Spike", "position": [2, 4]})";
    // The order in the level JSON decides which object is made first, and the outcome must be the
    // same both ways.
    for (bool spikeFirst : {true, false}) {
        SCOPED_TRACE(spikeFirst ? "spike made first" : "germ made first");
        ElementsWorld level(spikeFirst ? std::string(spike) + "," + germ
                                       : std::string(germ) + "," + spike);
        level.Start();
        SceneObject& spikeObject = level.Named("Spike");
        // Stops at the tick in which the spike goes, so the germ's reaction clip is still playing
        // when it is checked. The limit of 180 ticks keeps a spike that never vanishes from
        // hanging the test.
        for (int frame = 0; frame < 180 && spikeObject.ActiveSelf(); ++frame)
            level.GetEngine().Tick();
        EXPECT_FALSE(spikeObject.ActiveSelf());
        SceneObject& germObject = level.Named("Germ");
        EXPECT_TRUE(germObject.ActiveSelf());
        EXPECT_TRUE(germObject.GetComponent<AnimationPlayer>()->IsPlaying("GermSpikeReaction"));
        EXPECT_FALSE(level.Element("Germ").HazardActive());
        EXPECT_FALSE(level.Element("Spike").HazardActive());
        // The records were not cleared here and the engine ran freely, so a Crash sound is looked
        // for anywhere in the list and not at a fixed place.
        bool crash = false;
        for (const std::string& sound : level.Sounds())
            crash = crash || Numbered(sound, "Crash", 3);
        EXPECT_TRUE(crash);
        EXPECT_FALSE(level.Game()._IsFail);
    }
}

} // namespace
} // namespace gp
