#include "ElementsWorld.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

#include <gtest/gtest.h>

#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;
using test::Solid;
using test::Touch;
using test::TouchWithoutPoints;

// Santa on his walk: figure shown and playing, moving right.
void Walking(GameManager& game) {
    game._ReadyToMove = true;
    game._Animating->SetActive(true);
    game._PlayerAnimation->Play();
    game._PlayerRB2D->SetVelocity({1.5f, 0.0f});
}

TEST(SantaFooting, APinPulledFromUnderSantaStopsHim) {
    ElementsWorld level(R"({"name": "Pin", "tag": "Pin", "position": [-8, -7.25],
        "components": [{"type": "BoxCollider2D", "size": [4, 0.5]}]})");
    level.Start();
    GameManager& game = level.Game();
    SceneObject& santa = level.Named("Santa");
    santa.SetPosition({-8.0f, -5.85f});
    level.Run(0.5);
    ASSERT_TRUE(game._Grounded);
    Walking(game);

    level.Named("Pin").SetActive(false);

    EXPECT_FALSE(game._Grounded);
    EXPECT_FALSE(game._PlayerAnimation->IsPlaying());
    EXPECT_EQ(game._PlayerRB2D->Velocity(), (Vec2{0.0f, 0.0f}));
}

// How a contact with terrain ends decides what Santa may do with that piece afterwards: off
// its top he stops and may land on it again; any other parting lets him through it for good.
TEST(SantaFooting, AContactWithTerrainThatEndsOtherThanOffItsTopLetsHimThrough) {
    struct Case {
        const char* what;
        std::vector<ContactPoint2D> points;
        bool passesThrough;
        float vx;
    };
    const Case cases[] = {
        {"off its top", {{{-8.0f, -12.0f}, {0.0f, 1.0f}}}, false, 0.0f},
        {"sideways", {{{-7.5f, -11.0f}, {-1.0f, 0.0f}}}, true, 1.5f},
        {"slanting, below the floor threshold", {{{-7.5f, -11.0f}, {0.6f, 0.49f}}}, true, 1.5f},
        {"from under it", {{{-8.0f, -9.7f}, {0.0f, -1.0f}}}, true, 1.5f},
        {"without contact points", {}, false, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level;
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        Collider2D& floor = Solid(level.Named("Floor"));
        Walking(game);
        Collision2D report = TouchWithoutPoints(santa, floor);
        report.contacts = c.points;

        level.Element("Santa").OnContactEnd(report);

        EXPECT_FALSE(game._Grounded);
        EXPECT_EQ(PhysicsWorld::Of(level.GetEngine()).IsIgnoringCollision(Solid(santa), floor),
                  c.passesThrough);
        EXPECT_EQ(game._PlayerRB2D->Velocity().x, c.vx);
    }
}

// A piece he left sideways lets him through only while he is level with it: once his feet are
// above its top it holds him again, as when he brushes a floor's corner hopping up onto it.
// Before, he sank through that floor and fell out of the level.
TEST(SantaFooting, TerrainHeLeftSidewaysHoldsHimOnceHeIsAboveIt) {
    ElementsWorld level(R"({"prefab": "Terrain", "name": "Step", "position": [-4, -10],
        "set": {"BoxCollider2D.size": [2, 4]}})");
    level.Start();
    SceneObject& santa = level.Named("Santa");
    Collider2D& step = Solid(level.Named("Step"));
    PhysicsWorld& physics = PhysicsWorld::Of(level.GetEngine());
    Collision2D report = TouchWithoutPoints(santa, step);
    report.contacts = {{{-5.0f, -11.0f}, {-1.0f, 0.0f}}};

    level.Element("Santa").OnContactEnd(report);
    level.Run(0.1);
    EXPECT_TRUE(physics.IsIgnoringCollision(Solid(santa), step)) << "level with it";

    santa.SetPosition({-4.0f, -5.0f});
    level.Run(1.5);
    EXPECT_FALSE(physics.IsIgnoringCollision(Solid(santa), step));
    EXPECT_NEAR(santa.Position().y, -8.0f + 1.15f, 0.05f) << "standing on its top";
}

// A lump lower than his knees in his way would stop his walk for good: he steps over it towards
// the kid. A rock block or a padlock lying against the kid's side of him is such a lump.
TEST(SantaFooting, SantaStepsOverALowLumpInHisWay) {
    struct Case {
        const char* what;
        const char* lump;
    };
    const Case cases[] = {
        {"a rock block", R"({"prefab": "Rock", "name": "Lump", "position": [-5.5, -11.5],
            "set": {"Rigidbody2D.bodyType": "static"}})"},
        {"a padlock", R"({"prefab": "LockedPin", "name": "Lump", "position": [-5.5, -11.55],
            "set": {"Rigidbody2D.bodyType": "static"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(c.lump);
        level.Start();
        GameManager& game = level.Game();
        game._ReadyToMove = true;
        game._Move();
        level.Run(4.0);
        EXPECT_GT(level.Named("Santa").Position().x, -4.5f) << "beyond the lump";
        EXPECT_NEAR(level.Named("Santa").Position().y, -10.85f, 0.1f) << "on the floor again";
    }
}

// Pressing his head against terrain pushes Santa on towards the kid in every step of it.
TEST(SantaFooting, AHeadBumpPushesTowardsTheKid) {
    struct Case {
        const char* what;
        bool kidLeft;
        float sign;
    };
    for (const Case c :
         {Case{"kid to the left", true, -1.0f}, Case{"kid to the right", false, 1.0f}}) {
        SCOPED_TRACE(c.what);
        ElementsWorld level;
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        const Collision2D bump =
            Touch(santa, Solid(level.Named("Floor")), {-8.0f, -9.7f}, {0.0f, -1.0f});
        for (int step = 0; step < 3; ++step) {
            game._IsKidLeft = c.kidLeft;
            game._IsKidRight = !c.kidLeft;
            const float before = game._PlayerRB2D->Velocity().x;
            level.Element("Santa").OnContactPersist(bump);
            level.Step();
            EXPECT_GT((game._PlayerRB2D->Velocity().x - before) * c.sign, 1.0f) << "step " << step;
        }
    }
}

// Landing on rock hops Santa along: twice as hard when he was already walking, not at all
// once the level is won; either way he may walk afterwards.
TEST(SantaFooting, LandingOnRockHopsHimByHowReadyHeWas) {
    struct Case {
        const char* what;
        bool ready;
        bool won;
        float lowest;
        float highest;
    };
    // One WalkOnIce gives Santa 120 x 0.02 / 0.5 = 4.8 units a second upwards.
    const Case cases[] = {
        {"already walking", true, false, 7.0f, 9.6f},
        {"standing", false, false, 2.5f, 4.8f},
        {"after the win", true, true, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementsWorld level(R"({"prefab": "Rock", "position": [-5, -11.5],
                                "set": {"Rigidbody2D.bodyType": "static"}})");
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        game._ReadyToMove = c.ready;
        game.Won(c.won);
        game._Grounded = false;

        level.Element("Santa").OnContactBegin(
            Touch(santa, Solid(level.Named("Rock")), {-7.5f, -11.0f}, {0.0f, 1.0f}));
        EXPECT_TRUE(game._ReadyToMove);
        EXPECT_TRUE(game._Grounded);
        level.Step();

        const float vy = game._PlayerRB2D->Velocity().y;
        EXPECT_GT(vy, c.lowest);
        EXPECT_LT(vy, c.highest);
    }
}

// A rock's trigger lets Santa walk and hops him once, until the level is won.
TEST(SantaFooting, ARockTriggerStartsSantaUntilTheWin) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "not won");
        ElementsWorld level(R"({"prefab": "Rock", "position": [-5, -11.5],
                                "set": {"Rigidbody2D.bodyType": "static"}})");
        level.Start();
        GameManager& game = level.Game();
        game.Won(won);
        game._Grounded = false;

        level.Element("Santa").OnTriggerBegin(Solid(level.Named("Rock")));
        EXPECT_EQ(game._ReadyToMove, !won);
        EXPECT_EQ(game._Grounded, !won);
        level.Step();
        EXPECT_EQ(game._PlayerRB2D->Velocity().y > 2.0f, !won);
    }
}

} // namespace
} // namespace gp
