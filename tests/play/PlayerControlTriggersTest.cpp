#include "ElementsWorld.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "play/GameManager.h"
#include "play/PlayerControlTriggers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ElementsWorld;
using test::Solid;

// Santa or the kid entering a zone lets Santa walk, turns him to the kid and pushes him once;
// anything else entering it changes nothing.
TEST(ControlZone, SantaOrTheKidEnteringStartsSanta) {
    struct Case {
        const char* entering;
        float santaX;
        bool starts;
        float scaleX;
    };
    const Case cases[] = {
        {"Santa", -8.0f, true, 1.0f},
        {"Kid", -8.0f, true, 1.0f},
        {"Kid", 8.0f, true, -1.0f},
        {"Floor", -8.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entering) + " at Santa's x " + std::to_string(c.santaX));
        ElementsWorld level(R"({"prefab": "ControlTrigger", "position": [0, -5]})");
        level.Start();
        GameManager& game = level.Game();
        SceneObject& santa = level.Named("Santa");
        santa.SetLocalPosition({c.santaX, santa.LocalPosition().y});
        santa.SetLocalScale({1.0f, 1.0f});
        level.Clear();

        level.Named("ControlTrigger")
            .GetComponent<PlayerControlTriggers>()
            ->OnTriggerBegin(Solid(level.Named(c.entering)));

        EXPECT_EQ(game._ReadyToMove, c.starts);
        EXPECT_EQ(santa.LocalScale(), (Vec2{c.scaleX, 1.0f}));
        const std::vector<std::string> logs = level.World().Logs("info");
        if (c.starts) {
            const std::vector<std::string> expected{
                "INVERTED", PlayerControlTriggers::VelocityText(game._PlayerRB2D->Velocity())};
            EXPECT_EQ(logs, expected);
        } else {
            EXPECT_TRUE(logs.empty());
        }
    }
}

// A gift is thrown when it first becomes active, not when the level is loaded.
TEST(GiftThrow, AGiftIsThrownWhenItFirstBecomesActive) {
    ElementsWorld level(R"({"prefab": "Gift", "active": false, "position": [0, 0],
                            "set": {"Rigidbody2D.gravityScale": 0}})");
    level.Start();
    SceneObject& gift = level.Named("Gift");
    Rigidbody2D& body = *gift.GetComponent<Rigidbody2D>();
    level.Run(1.0);
    gift.SetActive(true);
    EXPECT_EQ(body.Velocity(), (Vec2{0.0f, 0.0f}));
    level.Step();
    const Vec2 v = body.Velocity();
    // A force of at most 2 across and 3 up, on 0.3 units of mass for one 0.02 s step.
    EXPECT_NE(v, (Vec2{0.0f, 0.0f}));
    EXPECT_LE(std::abs(v.x), 2.0f / 0.3f * 0.02f + 1e-4f);
    EXPECT_GE(v.y, 0.0f);
    EXPECT_LE(v.y, 3.0f / 0.3f * 0.02f + 1e-4f);
    EXPECT_NE(body.AngularVelocity(), 0.0f);
}

} // namespace
} // namespace gp
