/*
 * Runs real engine steps of 0.02 seconds on small scenes and checks how a body answers forces,
 * torque, constraints, teleports, changes of body and bad settings. Each test builds its objects
 * through the fixture's helpers, advances with RunSteps or RunUntil, then compares velocity,
 * position or the reports in the object's log with values worked out by hand. Settings made before
 * the first step count from that step on, so the order of setup, stepping and pushing is part of
 * what is tested. Two suites repeat one scene over a table of cases.
 */
#include "PhysicsFixture.h"

#include "platform/core/TypeRegistry.h"

#include <cmath>

namespace gp::test {
namespace {

// Its helper gives tests a body at rest, so that any velocity they read comes from their own push.
class Rigidbody2DTest : public PhysicsTest {
protected:
    /// A 1 x 1 box body of the given mass, floating (no gravity), after its first step.
    Rigidbody2D& FloatingBox(float mass, float degrees = 0.0f) {
        SceneObject& object = engine.CreateObject("Box");
        object.SetRotation(degrees);
        auto& body = object.AddComponent<Rigidbody2D>();
        object.AddComponent<BoxCollider2D>();
        // Gravity and angular damping go before the step below; otherwise the body would enter the
        // test already falling, and a spin would fade while it is being measured.
        body.SetGravityScale(0.0f);
        body.SetAngularDamping(0.0f);
        body.SetMass(mass);
        RunSteps(1);
        return body;
    }
};

// Expected velocities of a body of mass 2 after one push of (10, -4). The third reading shows that
// a force acts for one step and is not repeated.
struct ForceCase {
    // CaseName makes this part of the test's name, so it must be unique within the suite and hold
    // no spaces or punctuation.
    const char* name;
    ForceMode mode;
    Vec2 afterNoStep;  // velocity right after the call
    Vec2 afterOneStep; // and after one step
    Vec2 afterTwoSteps;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModeTest : public Rigidbody2DTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ForceActsDuringTheNextStepAndImpulseAtOnce) {
    const ForceCase& c = GetParam();
    Rigidbody2D& body = FloatingBox(2.0f);
    body.AddForce({10.0f, -4.0f}, c.mode);
    EXPECT_NEAR(body.Velocity().x, c.afterNoStep.x, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, c.afterNoStep.y, 1e-4f);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, c.afterOneStep.x, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, c.afterOneStep.y, 1e-4f);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, c.afterTwoSteps.x, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, c.afterTwoSteps.y, 1e-4f);
}

// Mass 2: a force F changes the velocity by F / 2 * 0.02 in its one step; an impulse by F / 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {0, 0}, {0.1f, -0.04f}, {0.1f, -0.04f}},
                      ForceCase{"Impulse", ForceMode::Impulse, {5, -2}, {5, -2}, {5, -2}}),
    CaseName());

// Both pushes are made before any step has run and must add up in the first one: with mass 1, 50 *
// 0.02 = 1 along x from the force and 1 / 1 = 1 along y from the impulse.
TEST_F(Rigidbody2DTest, ForceAddedBeforeTheFirstStepIsApplied) {
    SceneObject& object = engine.CreateObject("Gift");
    auto& body = object.AddComponent<Rigidbody2D>();
    object.AddComponent<CircleCollider2D>();
    body.SetGravityScale(0.0f);
    body.AddForce({50.0f, 0.0f});
    body.AddForce({0.0f, 1.0f}, ForceMode::Impulse);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 1.0f, 1e-4f);
}

// At 90 degrees the body's x axis points along world y, so the impulse (2, 0) becomes (0, 2). The
// later force (0, 100) points along world -x and gives -100 * 0.02 = -2.
TEST_F(Rigidbody2DTest, RelativeForceFollowsTheBodysAxes) {
    Rigidbody2D& body = FloatingBox(1.0f, 90.0f);
    body.AddRelativeForce({2.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 2.0f, 1e-4f);
    body.AddRelativeForce({0.0f, 100.0f});
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, -2.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, MassHoldsWhateverTheColliders) {
    Rigidbody2D& body = FloatingBox(3.0f);
    body.AddForce({3.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);

    // A bigger box and an added trigger leave the mass as set.
    body.Object().GetComponent<BoxCollider2D>()->SetSize({4.0f, 2.0f});
    body.Object().AddComponent<CircleCollider2D>().SetTrigger(true);
    // Lets the new shapes reach the simulation before the mass is measured again.
    RunSteps(1);
    // Clears the 1.0 left by the first impulse, so the reading below is 6 / 3 = 2 from the second
    // alone. Had mass grown with the box's area, from 1 to 8, it would be 0.25.
    body.SetVelocity({0.0f, 0.0f});
    body.AddForce({6.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    EXPECT_THROW(body.SetMass(0.0f), ContentError);
}

TEST_F(Rigidbody2DTest, TorqueTurnsTheBodyInDegrees) {
    Rigidbody2D& body = FloatingBox(1.0f);
    // Inertia of a 1 x 1 box of mass 1 is 1/6: this impulse gives 1 radian per second.
    body.AddTorque(1.0f / 6.0f, ForceMode::Impulse);
    EXPECT_NEAR(body.AngularVelocity(), 57.2958f, 1e-2f);
    // 50 steps make one second, so the angle in degrees must equal the angular velocity; this
    // relies on the zero damping set by FloatingBox.
    RunSteps(50);
    EXPECT_NEAR(body.Object().Rotation(), 57.2958f, 0.5f);
}

struct ConstraintCase {
    const char* name;
    bool freezeRotation;
    bool freezeX;
};

void PrintTo(const ConstraintCase& c, std::ostream* os) {
    *os << c.name;
}

class ConstraintTest : public Rigidbody2DTest,
                       public ::testing::WithParamInterface<ConstraintCase> {};

// The slope's upper face lies under x = 2, so a ball with frozen x lands on it and is pushed
// sideways by the contact as well as by the force. Gravity stays on to show that y remains free.
TEST_P(ConstraintTest, FrozenAxesHoldAgainstPushesAndFreeOnesMove) {
    const ConstraintCase& c = GetParam();
    Box("Ground", {0.0f, -3.0f}, {20.0f, 1.0f});
    Box("Slope", {3.0f, -2.0f}, {3.0f, 3.0f}).SetRotation(30.0f);
    SceneObject& object = Ball("Santa", {2.0f, 2.0f});
    auto& body = *object.GetComponent<Rigidbody2D>();
    body.SetFreezeRotation(c.freezeRotation);
    body.SetFreezePositionX(c.freezeX);
    RunSteps(1);
    body.AddForce({400.0f, 0.0f});
    body.AddTorque(50.0f);
    RunSteps(100);

    if (c.freezeX)
        EXPECT_NEAR(object.Position().x, 2.0f, 1e-3f);
    else
        EXPECT_GT(std::fabs(object.Position().x - 2.0f), 0.1f);
    // Frozen rotation is compared exactly, since the angle must never leave 0, while frozen x is
    // allowed a small drift.
    if (c.freezeRotation)
        EXPECT_EQ(object.Rotation(), 0.0f);
    else
        EXPECT_GT(std::fabs(object.Rotation()), 1.0f);
    EXPECT_LT(object.Position().y, 1.0f); // y is never frozen: it fell
}

INSTANTIATE_TEST_SUITE_P(Axes, ConstraintTest,
                         ::testing::Values(ConstraintCase{"None", false, false},
                                           ConstraintCase{"Rotation", true, false},
                                           ConstraintCase{"PositionX", false, true},
                                           ConstraintCase{"Both", true, true}),
                         CaseName());

// The frozen coordinate is wherever the object was last placed, not where it was when the freeze
// began: after the move x must hold at 4, not return to 0.
TEST_F(Rigidbody2DTest, FrozenXFollowsATeleportAndCanBeReleased) {
    SceneObject& object = Ball("Santa", {0.0f, 0.0f});
    auto& body = *object.GetComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetFreezePositionX(true);
    RunSteps(1);
    object.SetPosition({4.0f, 0.0f});
    RunSteps(1);
    body.AddForce({100.0f, 0.0f});
    RunSteps(10);
    EXPECT_NEAR(object.Position().x, 4.0f, 1e-3f);

    body.SetFreezePositionX(false);
    // The earlier push was spent while x was frozen, so a new one is needed. It gives 100 * 0.02 =
    // 2 units per second, about 0.4 over 10 steps, well past the 4.1 asked for.
    body.AddForce({100.0f, 0.0f});
    RunSteps(10);
    EXPECT_GT(object.Position().x, 4.1f);
}

TEST_F(Rigidbody2DTest, SettingTheObjectsPositionTeleportsTheBodyAndKeepsItsVelocity) {
    SceneObject& object = Ball("Ball", {0.0f, 0.0f});
    auto& body = *object.GetComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetVelocity({1.0f, 0.0f});
    // Puts the body into the simulation at the origin, so that the next SetPosition moves an
    // existing body rather than choosing its starting place.
    RunSteps(1);
    object.SetPosition({10.0f, 5.0f});
    RunSteps(1);
    // The step after the teleport still moves the body by its kept velocity: 10 + 1 * 0.02.
    EXPECT_NEAR(object.Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(object.Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, MovingAStaticColliderWakesTheBodySleepingOnIt) {
    SceneObject& ground = Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    SceneObject& ball = Ball("Ball", {0.0f, 1.5f});
    auto& body = *ball.GetComponent<Rigidbody2D>();
    // The ball must really be asleep before the ground moves, or it would fall without having to
    // be woken.
    RunUntil([&] { return !body.IsAwake(); });
    const float restingY = ball.Position().y;

    ground.SetPosition({0.0f, -3.0f});
    // Half a second of free fall at 9.8 covers about 1.2, enough to pass the 1.0 checked below.
    RunSteps(25);
    EXPECT_LT(ball.Position().y, restingY - 1.0f);
}

TEST_F(Rigidbody2DTest, ABodyAddedOrRemovedLaterTakesOverOrReleasesTheColliders) {
    Box("Ground", {0.0f, -3.0f}, {10.0f, 1.0f});
    SceneObject& crate = Box("Crate", {0.0f, 0.0f}, {1.0f, 1.0f});
    SceneObject& lid = engine.CreateObject("Lid", &crate);
    // Half the crate (0.5) plus half the lid (0.25) places the lid exactly on top of the crate.
    lid.SetLocalPosition({0.0f, 0.75f});
    lid.AddComponent<BoxCollider2D>().SetSize({1.0f, 0.5f});
    RunSteps(5);
    EXPECT_EQ(crate.Position().y, 0.0f); // static so far

    auto& body = crate.AddComponent<Rigidbody2D>();
    RunUntil([&] { return Log(crate).Count("begin") > 0; });
    EXPECT_EQ(lid.GetComponent<Collider2D>()->AttachedRigidbody(), &body);
    RunSteps(20);
    // The ground's top is at -2.5, so the crate rests at -2.5 + 0.5 = -2; the lid, carried by the
    // same body, stays 0.75 higher.
    EXPECT_NEAR(crate.Position().y, -2.0f, 0.02f);
    EXPECT_NEAR(lid.Position().y, -1.25f, 0.02f);

    body.SetEnabled(false);
    // Checked with no step in between: disabling the body must report the end of the contact at
    // once.
    EXPECT_EQ(Log(crate).Count("end"), 1);
    RunSteps(5);
    EXPECT_EQ(lid.GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(crate.Position().y, -2.0f, 0.02f); // static again: it stays, meeting nothing
    EXPECT_EQ(Log(crate).Count("begin"), 1);
}

TEST_F(Rigidbody2DTest, AuthoredFieldsReadFromContent) {
    const TypeInfo* type = TypeRegistry::Get().Find("Rigidbody2D");
    ASSERT_TRUE(type);
    const FieldInfo* bodyType = type->FindField("bodyType");
    ASSERT_TRUE(bodyType);
    EXPECT_EQ(bodyType->check("kinematic"), "");
    EXPECT_NE(bodyType->check("floating"), "");
    EXPECT_NE(bodyType->check(3), "");
    for (const char* field : {"mass", "gravityScale", "drag", "angularDrag", "freezeRotation",
                              "freezePositionX", "sleepingAllowed", "simulated"})
        EXPECT_TRUE(type->FindField(field)) << field;

    // Fields written after the component is added, as a loader does, hold at the first step.
    SceneObject& object = engine.CreateObject("Platform");
    auto& body = object.AddComponent<Rigidbody2D>();
    object.AddComponent<BoxCollider2D>();
    NoFiles context;
    bodyType->read(body, "kinematic", context);
    // A non-zero scale, so that the absence of falling below is due to the kinematic type and not
    // to gravity being switched off.
    type->FindField("gravityScale")->read(body, 0.5, context);
    EXPECT_EQ(bodyType->write(body), "kinematic");
    body.SetVelocity({0.0f, 1.0f});
    // 10 steps at velocity 1 move it 10 * 0.02 = 0.2.
    RunSteps(10);
    EXPECT_EQ(body.BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_NEAR(object.Position().y, 0.2f, 1e-4f); // kinematic: gravity does not act
}

// Bad values take two routes: the setters throw at once, while values read from content, and a
// velocity that is not a number, are accepted first, then logged and replaced when the simulation
// runs.
TEST_F(Rigidbody2DTest, SettingsBox2DCannotTakeAreRefusedOrRepairedNeverAborting) {
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& object = engine.CreateObject("Santa", &level);
    auto& body = object.AddComponent<Rigidbody2D>();
    object.AddComponent<CircleCollider2D>();
    EXPECT_THROW(body.SetLinearDamping(-1.0f), ContentError);
    EXPECT_THROW(body.SetAngularDamping(std::nanf("")), ContentError);
    EXPECT_THROW(body.SetGravityScale(INFINITY), ContentError);
    EXPECT_THROW(body.SetMass(-2.0f), ContentError);

    // A reference to the fixture's own list, so messages logged during the steps below show up in
    // it.
    std::vector<std::string>& logged = CatchErrors();
    const TypeInfo* type = TypeRegistry::Get().Find("Rigidbody2D");
    NoFiles context;
    type->FindField("drag")->read(body, -1.0, context);
    type->FindField("mass")->read(body, 0.0, context);
    body.SetVelocity({std::nanf(""), 0.0f});
    RunSteps(10);
    // Ten steps but three messages: each bad value is reported once, not on every step. Mass comes
    // before drag although drag was read first, so the messages do not come from the reads
    // themselves.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("Level/Santa: Rigidbody2D.mass is 0"), std::string::npos);
    EXPECT_NE(logged[1].find("Rigidbody2D.drag is -1"), std::string::npos);
    EXPECT_NE(logged[2].find("Rigidbody2D.velocity.x"), std::string::npos);
    EXPECT_LT(object.Position().y, -0.1f); // the repaired body falls
    // The refused mass of 0 has been replaced by 1.
    EXPECT_EQ(body.Mass(), 1.0f);
}

} // namespace
} // namespace gp::test
