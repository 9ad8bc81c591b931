/*
 * Checks how box and circle colliders turn size, offset, scale and material into shapes in the
 * physics world. Point tests and bounds are compared with numbers worked out by hand for a turned
 * and scaled object. A bad value given to a setter throws, while one read through a registered
 * field or caused by scaling is logged once and stepping goes on. The remaining tests move,
 * reshape or change colliders while the world runs, and judge the result by the ball's motion and
 * its reports.
 */
#include "PhysicsFixture.h"

#include "platform/core/TypeRegistry.h"

#include <cmath>
#include <limits>

namespace gp::test {
namespace {

class Collider2DTest : public PhysicsTest {};

struct PointCase {
    const char* name;
    float degrees;
    Vec2 point;
    bool inside;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// messages instead of the raw bytes of the struct.
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.name;
}

class RotatedBoxTest : public Collider2DTest, public ::testing::WithParamInterface<PointCase> {};

// A 2 x 1 box at (3, 4) with offset (0.5, 0), on an object scaled by 2 and turned.
TEST_P(RotatedBoxTest, OverlapPointTestsTheTurnedBoxExactly) {
    const PointCase& c = GetParam();
    SceneObject& object = engine.CreateObject("Pin");
    object.SetPosition({3.0f, 4.0f});
    object.SetRotation(c.degrees);
    object.SetLocalScale({2.0f, 2.0f});
    auto& box = object.AddComponent<BoxCollider2D>();
    // The scale makes this a 4 x 2 box with offset (1, 0). Turned by 90 the offset becomes (0, 1),
    // so the centre is (3, 5); turned by 45 it becomes (0.7071, 0.7071).
    box.SetSize({2.0f, 1.0f});
    box.SetOffset({0.5f, 0.0f});
    // AlongAxis45 lies 1.38 * 1.414 = 1.95 along the long axis, within the half length 2, and
    // PastEnd45 lies 2.05 along it. InTheBoundsCorner45 is 1.9 to the right, inside the
    // surrounding bounds of half width 2.12, but 1.9 * 0.7071 = 1.34 across the box, beyond its
    // half height 1. A test against the bounds alone would wrongly take it.
    EXPECT_EQ(box.OverlapPoint(c.point), c.inside);
}

// Turned by 90: the box spans x 2..4 and y 3..7; by 45: centre (3.7071, 4.7071), half 2 x 1.
INSTANTIATE_TEST_SUITE_P(
    Points, RotatedBoxTest,
    ::testing::Values(PointCase{"Centre90", 90, {3.0f, 5.0f}, true},
                      PointCase{"NearTop90", 90, {3.0f, 6.95f}, true},
                      PointCase{"AboveTop90", 90, {3.0f, 7.05f}, false},
                      PointCase{"NearSide90", 90, {3.95f, 3.05f}, true},
                      PointCase{"BesideSide90", 90, {4.05f, 5.0f}, false},
                      PointCase{"AlongAxis45", 45, {3.7071f + 1.38f, 4.7071f + 1.38f}, true},
                      PointCase{"PastEnd45", 45, {3.7071f + 1.45f, 4.7071f + 1.45f}, false},
                      PointCase{"InTheBoundsCorner45", 45, {3.7071f + 1.9f, 4.7071f}, false}),
    CaseName());

TEST_F(Collider2DTest, BoundsAreTheWorldBoxAroundTheTurnedScaledShape) {
    SceneObject& object = engine.CreateObject("Pin");
    object.SetPosition({3.0f, 4.0f});
    object.SetRotation(45.0f);
    object.SetLocalScale({2.0f, 2.0f});
    auto& box = object.AddComponent<BoxCollider2D>();
    box.SetSize({2.0f, 1.0f});
    box.SetOffset({0.5f, 0.0f});
    const Bounds2D bounds = box.Bounds();
    EXPECT_NEAR(bounds.centre.x, 3.7071f, 1e-3f);
    EXPECT_NEAR(bounds.centre.y, 4.7071f, 1e-3f);
    // At 45 degrees the half sizes 2 and 1 both add to each axis: (2 + 1) * 0.7071 = 2.12.
    EXPECT_NEAR(bounds.extents.x, 3.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(bounds.extents.y, 3.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_EQ(box.BoundsCentre(), bounds.centre);

    auto& circle = object.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.5f);
    // The circle stays round under an uneven scale: the radius follows the larger factor without
    // its sign, 0.5 * 3 = 1.5, in x as well. The two points below are 1.4 and 1.6 above the
    // centre, on either side of that edge.
    object.SetLocalScale({1.0f, -3.0f});
    EXPECT_NEAR(circle.Bounds().extents.x, 1.5f, 1e-5f);
    EXPECT_TRUE(circle.OverlapPoint({3.0f, 5.4f}));
    EXPECT_FALSE(circle.OverlapPoint({3.0f, 5.6f}));
}

// The function makes a collider and hands it one value that must be refused; field is the type and
// field name that the message has to contain.
struct BadShapeCase {
    const char* name;
    std::function<void(SceneObject&)> make;
    const char* field;
};

void PrintTo(const BadShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class BadShapeTest : public Collider2DTest, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, SetterRefusesWithTheObjectPathAndField) {
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& object = engine.CreateObject("Bad", &level);
    // Caught by hand and not with EXPECT_THROW, because the text of the message is tested too.
    try {
        GetParam().make(object);
        FAIL() << "no ContentError";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Level/Bad"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
    }
    RunSteps(3); // the refused value was not kept: stepping is fine
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShapeCase{"ZeroWidthBox",
                     [](SceneObject& o) {
                         o.AddComponent<BoxCollider2D>().SetSize({0, 1});
                     },
                     "BoxCollider2D.size"},
        BadShapeCase{"TinyBox",
                     [](SceneObject& o) {
                         // Both sides are above zero, so a test for zero or less would let this
                         // box through.
                         o.AddComponent<BoxCollider2D>().SetSize({1e-5f, 1e-5f});
                     },
                     "BoxCollider2D.size"},
        BadShapeCase{"NegativeBox",
                     [](SceneObject& o) {
                         o.AddComponent<BoxCollider2D>().SetSize({-1, 1});
                     },
                     "BoxCollider2D.size"},
        BadShapeCase{"NaNBox",
                     [](SceneObject& o) {
                         o.AddComponent<BoxCollider2D>().SetSize({kNaN, 1});
                     },
                     "BoxCollider2D.size"},
        BadShapeCase{"BoxOnAFlatObject",
                     [](SceneObject& o) {
                         o.AddComponent<BoxCollider2D>();
                         // The size set next is good in itself, but with a y scale of 0 the box is
                         // 2 * 0 = 0 high in the world, and the refusal still has to name the
                         // size.
                         o.SetLocalScale({1, 0});
                         o.GetComponent<BoxCollider2D>()->SetSize({2, 2});
                     },
                     "BoxCollider2D.size"},
        BadShapeCase{"ZeroCircle",
                     [](SceneObject& o) { o.AddComponent<CircleCollider2D>().SetRadius(0); },
                     "CircleCollider2D.radius"},
        BadShapeCase{"NaNCircle",
                     [](SceneObject& o) { o.AddComponent<CircleCollider2D>().SetRadius(kNaN); },
                     "CircleCollider2D.radius"},
        BadShapeCase{"InfiniteOffset",
                     [](SceneObject& o) {
                         o.AddComponent<CircleCollider2D>().SetOffset({kInfinity, 0});
                     },
                     "CircleCollider2D.offset"},
        BadShapeCase{"NegativeFriction",
                     [](SceneObject& o) { o.AddComponent<BoxCollider2D>().SetFriction(-1); },
                     "BoxCollider2D.friction"}),
    CaseName());

TEST_F(Collider2DTest, AuthoredBadShapeIsLoggedAndLeftOutNeverAborting) {
    std::vector<std::string>& logged = CatchErrors();
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& object = engine.CreateObject("Flat", &level);
    object.AddComponent<Rigidbody2D>();
    auto& box = object.AddComponent<BoxCollider2D>();
    NoFiles context;
    // The registered field's reader takes the zero width without throwing, unlike SetSize, so the
    // fault has to be dealt with when it is met later.
    TypeRegistry::Get().Find("BoxCollider2D")->FindField("size")->read(box, {0.0, 1.0}, context);
    RunSteps(3);
    // Three steps were run with the bad size, yet it is logged once and not at every step.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Level/Flat: BoxCollider2D.size"), std::string::npos) << logged[0];

    // Fixed later, the collider joins the body.
    box.SetSize({1.0f, 1.0f});
    Box("Ground", {0.0f, -3.0f}, {10.0f, 1.0f});
    // A body without a shape touches nothing, so a begin report proves that the collider was taken
    // up by the falling body.
    RunUntil([&] { return Log(object).Count("begin") > 0; });
}

TEST_F(Collider2DTest, ScalingAColliderToNothingIsLoggedOnceAndKeepsTheLastGoodShape) {
    std::vector<std::string>& logged = CatchErrors();
    SceneObject& ground = Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    SceneObject& ball = Ball("Ball", {0.0f, 2.0f});
    RunUntil([&] { return Log(ball).Count("persist") > 0; });
    // Only the first scale is good. The two zeros and the NaN are three failures in a row that
    // together may log one message.
    for (float scale : {0.5f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ground.SetLocalScale({1.0f, scale});
        RunSteps(1);
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Ground"), std::string::npos);
    RunSteps(10);
    // The last good scale makes the ground 0.5 high with its top at 0.25; the ball's radius of 0.5
    // puts its centre at 0.75.
    EXPECT_NEAR(ball.Position().y, 0.75f, 0.02f); // resting on the half-height ground
}

TEST_F(Collider2DTest, StaticColliderFollowsItsObjectAndItsParent) {
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& shelf = Box("Shelf", {0.0f, 0.0f}, {4.0f, 1.0f});
    shelf.SetParent(&level);
    SceneObject& ball = Ball("Ball", {0.0f, 2.0f});
    RunUntil([&] { return Log(ball).Count("persist") > 0; });
    // The shelf is moved through its parent and grown through its own scale, so both ways of
    // changing a static collider are tried at once. Its top rises from 0.5 to 1.5 under a ball
    // that rests on it.
    level.SetPosition({0.0f, 0.5f});
    shelf.SetLocalScale({1.0f, 2.0f});
    RunSteps(30);
    EXPECT_NEAR(ball.Position().y, 2.0f, 0.05f); // shelf top at 0.5 + 1
    EXPECT_EQ(Log(ball).Count("end"), 0);        // reshaped in place: the contact went on
}

TEST_F(Collider2DTest, MaterialAndTriggerChangesTakeEffect) {
    // Without gravity the ball moves along x alone, and only the wall can change its velocity.
    World().SetGravity({0.0f, 0.0f});
    SceneObject& wall = Box("Wall", {0.0f, 0.0f}, {1.0f, 10.0f});
    SceneObject& ball = Ball("Ball", {-2.0f, 0.0f});
    auto& body = *ball.GetComponent<Rigidbody2D>();
    body.SetVelocity({4.0f, 0.0f});
    // Only the ball is made bouncy; Box2D by default takes the larger value of the two sides, so
    // that is enough.
    ball.GetComponent<Collider2D>()->SetBounciness(1.0f);
    RunSteps(50);
    EXPECT_LT(body.Velocity().x, -3.5f); // bounced back

    wall.GetComponent<Collider2D>()->SetTrigger(true);
    // The same ball is sent at the same wall with the same speed, so the trigger flag alone
    // accounts for the different outcome.
    body.SetVelocity({4.0f, 0.0f});
    RunSteps(100);
    EXPECT_GT(ball.Position().x, 2.0f); // passed through the trigger
    EXPECT_EQ(Log(ball).Count("triggerBegin"), 1);
}

} // namespace
} // namespace gp::test
