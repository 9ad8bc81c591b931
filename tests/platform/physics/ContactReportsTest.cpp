/*
 * Checks which contact and trigger reports reach the objects on both sides of a pair, in which
 * step and with which points. A typical test lets a ball fall on a static ground or fly at a wall,
 * steps until a wanted report appears, changes one thing and then compares the logs. Each log
 * stamps its reports with the step counter they share, so timing can be compared to the exact
 * step. Other tests refuse reports by tag, or change the scene from inside a report, where a
 * removal has to deliver its own ends at once.
 */
#include "PhysicsFixture.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gp::test {
namespace {

class ContactReportsTest : public PhysicsTest {
protected:
    /// A ball of radius 0.5 dropped onto a wide static box whose top is at y = 0.5.
    void DropBallOnGround() {
        ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
        ball = &Ball("Ball", {0.0f, 2.0f});
        // Stops right after the step that brought the first begin, so callers start with no
        // persist logged. The ball falls from 2 to 1, the ground's top plus its radius.
        RunUntil([&] { return Log(*ball).Count("begin") > 0; });
    }

    // Null until a test or DropBallOnGround sets them. They are plain pointers and do not notice
    // when their object is freed.
    SceneObject* ground = nullptr;
    SceneObject* ball = nullptr;
};

TEST_F(ContactReportsTest, ContactBeginsPersistsEveryStepAndEndsWithTheLastPoints) {
    DropBallOnGround();
    // The begin belongs to this step, so report i belongs to step landed + i for the ten persists;
    // with the end that makes 1 + 10 + 1 = 12 reports.
    const int landed = steps.count;
    RunSteps(10);
    // The ball is lifted clear, so the step that finds the contact gone has no touching points of
    // its own. The end has to repeat those of the tenth persist.
    ball->SetPosition({0.0f, 5.0f});
    RunSteps(1);

    for (SceneObject* side : {ball, ground}) {
        const auto& reports = Log(*side).reports;
        ASSERT_EQ(reports.size(), 12u) << side->Name();
        EXPECT_EQ(reports[0].kind, "begin");
        EXPECT_EQ(reports[0].step, landed);
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(reports[i].kind, "persist");
            EXPECT_EQ(reports[i].step, landed + i);
        }
        const Report& end = reports[11];
        EXPECT_EQ(end.kind, "end");
        ASSERT_EQ(end.points.size(), reports[10].points.size());
        ASSERT_FALSE(end.points.empty());
        EXPECT_EQ(end.points[0].point, reports[10].points[0].point);
        EXPECT_NEAR(end.points[0].point.y, 0.5f, 0.02f);
    }
}

// The velocity carries the ball straight at the wall, and the normal expected on the ball points
// back against it: a ball falling with (0, -3) onto the floor gets (0, 1).
struct NormalCase {
    const char* name;
    Vec2 ballStart;
    Vec2 ballVelocity;
    Vec2 wallCentre;
    Vec2 wallSize;
    Vec2 normalOnBall; // the wall's report has the opposite
};

void PrintTo(const NormalCase& c, std::ostream* os) {
    *os << c.name;
}

class ContactNormalTest : public ContactReportsTest,
                          public ::testing::WithParamInterface<NormalCase> {};

TEST_P(ContactNormalTest, NormalPointsTowardsTheReceiverOnBothSides) {
    const NormalCase& c = GetParam();
    // Without gravity the ball flies straight, so it meets the flat side in the middle and the
    // normal has no sideways part.
    World().SetGravity({0.0f, 0.0f});
    SceneObject& wall = Box("Wall", c.wallCentre, c.wallSize);
    SceneObject& moving = Ball("Ball", c.ballStart);
    moving.GetComponent<Rigidbody2D>()->SetVelocity(c.ballVelocity);
    RunUntil([&] { return Log(moving).Count("begin") > 0; });

    const Report* onBall = Log(moving).Last("begin");
    const Report* onWall = Log(wall).Last("begin");
    // The wait above only made sure of the ball's report; the wall's may still be null and has to
    // be checked before it is read.
    ASSERT_TRUE(onWall);
    ASSERT_FALSE(onBall->points.empty());
    ASSERT_EQ(onWall->points.size(), onBall->points.size());
    EXPECT_NEAR(onBall->points[0].normal.x, c.normalOnBall.x, 1e-4f);
    EXPECT_NEAR(onBall->points[0].normal.y, c.normalOnBall.y, 1e-4f);
    EXPECT_NEAR(onWall->points[0].normal.x, -c.normalOnBall.x, 1e-4f);
    EXPECT_NEAR(onWall->points[0].normal.y, -c.normalOnBall.y, 1e-4f);
    EXPECT_NEAR(onBall->points[0].normal.Length(), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ContactNormalTest,
    ::testing::Values(NormalCase{"Floor", {0, 2}, {0, -3}, {0, 0}, {10, 1}, {0, 1}},
                      NormalCase{"Ceiling", {0, -2}, {0, 3}, {0, 0}, {10, 1}, {0, -1}},
                      NormalCase{"WallOnTheRight", {-2, 0}, {3, 0}, {0, 0}, {1, 10}, {-1, 0}},
                      NormalCase{"WallOnTheLeft", {2, 0}, {-3, 0}, {0, 0}, {1, 10}, {1, 0}}),
    CaseName());

TEST_F(ContactReportsTest, TriggerReportsBeginAndPersistToBothSidesAndDoesNotPush) {
    // The last argument makes the box a trigger.
    SceneObject& zone = Box("Zone", {0.0f, 0.0f}, {4.0f, 4.0f}, true);
    SceneObject& faller = Ball("Ball", {0.0f, 3.0f});
    RunUntil([&] { return Log(faller).Count("triggerBegin") > 0; });
    const int entered = steps.count;
    RunSteps(5);

    for (SceneObject* side : {&faller, &zone}) {
        const auto& reports = Log(*side).reports;
        // One begin and five persists on each side.
        ASSERT_EQ(reports.size(), 6u) << side->Name();
        EXPECT_EQ(reports[0].kind, "triggerBegin");
        EXPECT_EQ(reports[0].step, entered);
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(reports[i].kind, "triggerPersist");
    }
    EXPECT_EQ(Log(faller).reports[0].other, "Zone");
    EXPECT_EQ(Log(zone).reports[0].other, "Ball");
    // The zone reaches down to y = -2, so a ball below -3 has gone right through it, and the
    // missing begin shows that it never counted as a solid contact.
    RunUntil([&] { return faller.Position().y < -3.0f; });
    EXPECT_EQ(Log(faller).Count("begin"), 0);
}

TEST_F(ContactReportsTest, ContactReportNamesTheOtherColliderAndBothOwnColliders) {
    // The pair is built here without DropBallOnGround, since the reaction has to be in place
    // before the landing.
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    ball = &Ball("Ball", {0.0f, 2.0f});
    Collider2D* groundCollider = ground->GetComponent<Collider2D>();
    Collider2D* ballCollider = ball->GetComponent<Collider2D>();
    std::vector<std::pair<Collider2D*, Collider2D*>> seenByBall;
    // The collision is told from the receiver's side: collider is the one that was met and
    // otherCollider is the receiver's own, which the names make easy to swap.
    Log(*ball).react = [&](const std::string& kind, const Collision2D* c, Collider2D&) {
        if (kind == "begin")
            seenByBall.emplace_back(c->collider, c->otherCollider);
    };
    RunUntil([&] { return !seenByBall.empty(); });
    EXPECT_EQ(seenByBall[0].first, groundCollider);
    EXPECT_EQ(seenByBall[0].second, ballCollider);
    EXPECT_EQ(Log(*ground).Last("begin")->otherBody, ball->GetComponent<Rigidbody2D>());
    // The ground is static and has no Rigidbody2D, so the ball is told of no body, while the
    // ground is told of the ball's.
    EXPECT_EQ(Log(*ball).Last("begin")->otherBody, nullptr);
}

// One way of taking a side of a resting contact away, called between two steps.
struct RemovalCase {
    const char* name;
    std::function<void(SceneObject& ball, SceneObject& ground)> remove;
    bool endsAtOnce; // false: at the end of the frame, when the destroy happens
    bool ballGoes;   // the ball stops taking reports; the ground hears the end
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class ContactRemovalTest : public ContactReportsTest,
                           public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ContactRemovalTest, RemovingOneSideEndsTheContactWithTheLastPoints) {
    DropBallOnGround();
    RunSteps(3);
    GetParam().remove(*ball, *ground);
    if (!GetParam().endsAtOnce) {
        EXPECT_EQ(Log(*ball).Count("end") + Log(*ground).Count("end"), 0);
        engine.Tick();
    }
    // Only the chosen branch is evaluated, and it must be the side that remains: once a destroyed
    // ball has been through the tick, the pointer to it may not be followed.
    const ReportLog& survivor = GetParam().ballGoes ? Log(*ground) : Log(*ball);
    ASSERT_EQ(survivor.Count("end"), 1);
    const auto& reports = survivor.reports;
    ASSERT_GE(reports.size(), 2u);
    const Report& end = reports.back();
    const Report& before = reports[reports.size() - 2];
    EXPECT_EQ(end.kind, "end");
    EXPECT_EQ(before.kind, "persist");
    ASSERT_FALSE(end.points.empty());
    // Compared exactly and not within a tolerance, because the end passes on the points already
    // reported by the last persist.
    EXPECT_EQ(end.points[0].point, before.points[0].point);
    EXPECT_EQ(end.points[0].normal, before.points[0].normal);
    // Five more steps may add nothing, neither a second end nor a late persist.
    const size_t reportsAtEnd = reports.size();
    RunSteps(5);
    EXPECT_EQ(survivor.reports.size(), reportsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ContactRemovalTest,
    ::testing::Values(
        RemovalCase{"DeactivateGround", [](SceneObject&, SceneObject& g) { g.SetActive(false); },
                    true, false},
        RemovalCase{"DeactivateBall", [](SceneObject& b, SceneObject&) { b.SetActive(false); },
                    true, true},
        RemovalCase{
            "DisableGroundCollider",
            [](SceneObject&, SceneObject& g) { g.GetComponent<Collider2D>()->SetEnabled(false); },
            true, false},
        RemovalCase{"DisableBallBody",
                    [](SceneObject& b, SceneObject&) {
                        // Two components are switched off one after the other, yet the ball must
                        // hear of a single end. Its object stays active, so its log can still take
                        // it.
                        b.GetComponent<Rigidbody2D>()->SetEnabled(false);
                        b.GetComponent<Collider2D>()->SetEnabled(false);
                    },
                    true, false},
        RemovalCase{"StopSimulatingBall",
                    [](SceneObject& b, SceneObject&) {
                        b.GetComponent<Rigidbody2D>()->SetSimulated(false);
                    },
                    true, false},
        RemovalCase{"DestroyGround", [](SceneObject&, SceneObject& g) { g.Destroy(); }, false,
                    false},
        RemovalCase{"DestroyBall", [](SceneObject& b, SceneObject&) { b.Destroy(); }, false, true}),
    CaseName());

// Box2D's user data is as wide as a pointer, 32 bits in the browser build: a fixture names its
// collider within that, a collider in a slot that was used before as well, or nothing meets.
TEST_F(ContactReportsTest, AFixtureNamesItsColliderWithinThirtyTwoBits) {
    Box("Old", {0.0f, 10.0f}, {1.0f, 1.0f}).Destroy();
    RunSteps(1);
    DropBallOnGround(); // the ground takes the old collider's slot
    RunSteps(20);
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.02f) << "the ball rests on the ground";
    int fixtures = 0;
    for (const b2Body* body = World().Box2DWorld().GetBodyList(); body; body = body->GetNext())
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture;
             fixture = fixture->GetNext()) {
            ++fixtures;
            // On a 64-bit build the field could hold a wider value without any harm showing, so
            // the limit is tested here. The cast is there because GetUserData is called on a const
            // fixture; nothing is written through it.
            EXPECT_LE(const_cast<b2Fixture*>(fixture)->GetUserData().pointer, UINT32_MAX);
            const Collider2D* collider = World().ColliderOf(*fixture);
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(&collider->Object() == ball || &collider->Object() == ground);
        }
    // One fixture each for the ball and the ground: the destroyed box must have left none in the
    // world.
    EXPECT_EQ(fixtures, 2);
}

TEST_F(ContactReportsTest, IgnoringThePairInABeginReportEndsItAndLetsTheBallFallThrough) {
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    ball = &Ball("Ball", {0.0f, 2.0f});
    // The pair is ignored while its begin is still being delivered. A deactivated side ends its
    // contact at once, but here the end comes in the next step, with no persist in between.
    Log(*ball).react = [&](const std::string& kind, const Collision2D*, Collider2D& other) {
        if (kind == "begin")
            World().IgnoreCollision(*ball->GetComponent<Collider2D>(), other);
    };
    RunUntil([&] { return ball->Position().y < -3.0f; });
    // Asked with the colliders the other way round from the call in the reaction, since an ignored
    // pair has no order.
    EXPECT_TRUE(World().IsIgnoringCollision(*ground->GetComponent<Collider2D>(),
                                            *ball->GetComponent<Collider2D>()));
    for (SceneObject* side : {ball, ground}) {
        const auto& reports = Log(*side).reports;
        ASSERT_EQ(reports.size(), 2u) << side->Name();
        EXPECT_EQ(reports[0].kind, "begin");
        EXPECT_EQ(reports[1].kind, "end");
        EXPECT_EQ(reports[1].step, reports[0].step + 1);
    }
}

TEST_F(ContactReportsTest, AnIgnoredPairNeverMeetsUntilItIsAllowedAgain) {
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    ball = &Ball("Ball", {0.0f, 2.0f});
    Collider2D& a = *ball->GetComponent<Collider2D>();
    Collider2D& b = *ground->GetComponent<Collider2D>();
    World().IgnoreCollision(a, b);
    // The ground spans y from -0.5 to 0.5, so a ball at 0 is already inside it, where a solid
    // contact would have stopped it at 1.
    RunUntil([&] { return ball->Position().y < 0.0f; });
    EXPECT_TRUE(Log(*ball).reports.empty());

    World().IgnoreCollision(a, b, false);
    EXPECT_FALSE(World().IsIgnoringCollision(a, b));
    ball->SetPosition({0.0f, 2.0f});
    // Takes away the speed gathered while falling through, so that the second drop starts from
    // rest like the first.
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 0.0f});
    RunUntil([&] { return Log(*ball).Count("begin") == 1; });
    RunSteps(20);
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.02f);
}

TEST_F(ContactReportsTest, LayerMatrixKeepsLayersApartIncludingAfterALayerChange) {
    World().SetLayerCollision(3, 5, false);
    // The pair was set as (3, 5) and is read as (5, 3): the matrix holds for both orders.
    EXPECT_FALSE(World().LayersCollide(5, 3));
    EXPECT_TRUE(World().LayersCollide(3, 3));
    // Layers run from 0 to 31, so 32 is the first index to be refused.
    EXPECT_THROW(World().SetLayerCollision(0, 32, false), std::out_of_range);

    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    // The collider exists already when the layer is set, so the change has to reach a shape that
    // was made under the old layer.
    ground->SetLayer(5);
    SceneObject& apart = Ball("Apart", {-2.0f, 2.0f});
    apart.SetLayer(3);
    ball = &Ball("Ball", {2.0f, 2.0f});
    RunUntil([&] { return apart.Position().y < -3.0f; });
    EXPECT_TRUE(Log(apart).reports.empty());
    // This ball kept its layer and landed on the same ground, which shows that only the layers set
    // apart miss each other.
    ASSERT_GT(Log(*ball).Count("persist"), 0);

    // Moving a resting ball onto a layer that does not meet the ground drops it.
    ball->SetLayer(3);
    RunUntil([&] { return ball->Position().y < -3.0f; });
    EXPECT_EQ(Log(*ball).Count("end"), 1);
}

TEST_F(ContactReportsTest, PersistStopsWhileBothSleepAndResumesWhenWoken) {
    DropBallOnGround();
    Rigidbody2D& body = *ball->GetComponent<Rigidbody2D>();
    // Box2D puts a resting body to sleep after a while. The contact still exists then, but it is
    // no longer reported.
    RunUntil([&] { return !body.IsAwake(); });
    const int persists = Log(*ball).Count("persist");
    RunSteps(10);
    EXPECT_EQ(Log(*ball).Count("persist"), persists);

    // The impulse wakes the body. It points sideways so that the ball stays on the ground and each
    // of the next three steps brings a persist.
    body.AddForce({1.0f, 0.0f}, ForceMode::Impulse);
    RunSteps(3);
    EXPECT_EQ(Log(*ball).Count("persist"), persists + 3);
}

/// Takes persist reports only from objects tagged "Hot"; every other report from anything.
class HotLog : public ReportLog {
public:
    // From an object without the tag a begin or an end still passes; only the persist is turned
    // away.
    bool TakesReport(uint16_t kind, const SceneObject& other) const override {
        return kind != ComponentCalls::kContactPersist || other.CompareTag(TagId("Hot"));
    }
};

TEST_F(ContactReportsTest, AReportGoesOnlyWhereItIsTakenByTheTagsOfThatMoment) {
    // Made by hand because the log has to be a HotLog, with the step counter linked to it. Sleep
    // is switched off, since a sleeping pair would stop sending persists and spoil the counts.
    const auto pickyBall = [&](Vec2 at) -> HotLog& {
        SceneObject& made = engine.CreateObject("Ball");
        made.SetPosition(at);
        made.AddComponent<Rigidbody2D>().SetSleepingAllowed(false);
        made.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        HotLog& log = made.AddComponent<HotLog>();
        log.steps = &steps;
        return log;
    };
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    HotLog& picky = pickyBall({0.0f, 2.0f});
    // A second ball falls long enough to land after the first pair has ended.
    Box("HotBox", {20.0f, 0.0f}, {4.0f, 1.0f}).SetTag("Hot");
    // This ball falls 39 units against 1 for the first, which takes about six times as long from
    // rest.
    HotLog& next = pickyBall({20.0f, 40.0f});
    RunUntil([&] { return picky.Count("begin") > 0; });
    RunSteps(5);
    EXPECT_EQ(picky.Count("persist"), 0) << "the ground is not hot";
    EXPECT_EQ(Log(*ground).Count("persist"), 5) << "the other side takes them all";

    // The tag changes in the middle of a contact, so an answer remembered from its begin would be
    // out of date.
    ground->SetTag("Hot");
    RunSteps(3);
    EXPECT_EQ(picky.Count("persist"), 3) << "a new tag counts from the next step on";
    ground->SetTag("Cold");
    RunSteps(4);
    EXPECT_EQ(picky.Count("persist"), 3);

    ground->SetActive(false);
    const Report* end = picky.Last("end");
    // The ball's own last persist is four steps old, from the time the ground was hot. The ground
    // took them all, so its log holds the newest points to compare with.
    const Report* last = Log(*ground).Last("persist");
    ASSERT_TRUE(end && last);
    ASSERT_FALSE(end->points.empty());
    EXPECT_EQ(end->points[0].point, last->points[0].point)
        << "an end carries the pair's last points, taken or not";

    // Guards the setup: had the second ball landed by now, its pair would not be one that starts
    // after the first has ended.
    ASSERT_EQ(next.Count("begin"), 0);
    RunUntil([&] { return next.Count("begin") > 0; });
    RunSteps(3);
    EXPECT_EQ(next.Count("persist"), 3) << "a new pair learns nothing from an ended one";
}

/// Takes trigger reports only of objects tagged "Hot".
class HotTriggerLog : public ReportLog {
public:
    // The kind is tested as bits, and whatever is neither a trigger begin nor a trigger persist
    // passes without a look at the tag.
    bool TakesReport(uint16_t kind, const SceneObject& other) const override {
        return !(kind & (ComponentCalls::kTriggerBegin | ComponentCalls::kTriggerPersist)) ||
               other.CompareTag(TagId("Hot"));
    }
};

TEST_F(ContactReportsTest, ATriggerPairNoOneHearsOfIsNotMadeUntilATagMakesItHeard) {
    // Without gravity the bodies stay where they are put, so an overlap lasts until the test
    // itself changes something.
    World().SetGravity({0.0f, 0.0f});
    const auto add = [&](const char* name, Vec2 at, bool trigger) -> HotTriggerLog& {
        SceneObject& made = engine.CreateObject(name);
        made.SetPosition(at);
        if (trigger) {
            BoxCollider2D& box = made.AddComponent<BoxCollider2D>();
            box.SetSize({4.0f, 4.0f});
            box.SetTrigger(true);
        } else {
            // The ball must stay awake, because the test counts a report for every step.
            made.AddComponent<Rigidbody2D>().SetSleepingAllowed(false);
            made.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        }
        HotTriggerLog& log = made.AddComponent<HotTriggerLog>();
        log.steps = &steps;
        return log;
    };
    HotTriggerLog& zone = add("Zone", {0.0f, 0.0f}, true);
    HotTriggerLog& hot = add("Ball", {0.5f, 0.0f}, false);
    RunSteps(3);
    // Neither object is tagged, so neither log would take a trigger report, and Box2D holds no
    // contact at all rather than a silent one.
    EXPECT_EQ(World().Box2DWorld().GetContactCount(), 0) << "no one hears of the pair";
    EXPECT_TRUE(zone.reports.empty());

    hot.Object().SetTag("Hot");
    RunSteps(1);
    const int heard = steps.count;
    RunSteps(3);
    // One report from the step right after the tagging and three from the steps that follow,
    // numbered heard to heard + 3.
    ASSERT_EQ(zone.reports.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zone.reports[i].kind, "triggerPersist") << "it overlapped before it was heard of";
        EXPECT_EQ(zone.reports[i].step, heard + static_cast<int>(i));
    }
    EXPECT_EQ(World().Box2DWorld().GetContactCount(), 1);
    EXPECT_TRUE(hot.reports.empty()) << "the zone is not hot";

    // It starts outside the zone, whose right edge is at x = 2, and is tagged before it gets
    // there, so its pair is heard of from the first touch. At y = 1.5 it clears the ball at y = 0,
    // as two radii of 0.5 meet only within a distance of 1.
    HotTriggerLog& late = add("Late", {5.0f, 1.5f}, false);
    late.Object().SetTag("Hot");
    late.GetComponent<Rigidbody2D>()->SetVelocity({-10.0f, 0.0f});
    RunUntil([&] { return late.Object().Position().x < 1.0f; });
    // Stopped inside the zone, so that this pair is still alive when the contacts are counted at
    // the end.
    late.GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 0.0f});
    const auto first = std::find_if(zone.reports.begin(), zone.reports.end(),
                                    [](const Report& r) { return r.other == "Late"; });
    ASSERT_NE(first, zone.reports.end());
    EXPECT_EQ(first->kind, "triggerBegin") << "a pair heard of when it meets begins";

    hot.Object().SetTag("Cold");
    const size_t before = zone.reports.size();
    RunSteps(3);
    for (size_t i = before; i < zone.reports.size(); ++i)
        EXPECT_EQ(zone.reports[i].other, "Late");
    // The one contact left is that of Late, which is still hot and still inside the zone.
    EXPECT_EQ(World().Box2DWorld().GetContactCount(), 1) << "the cold pair is let go";
}

TEST_F(ContactReportsTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    SceneObject& cart = engine.CreateObject("Cart");
    cart.SetPosition({0.0f, 3.0f});
    // The cart has a body but no collider and the wheel a collider but no body, so the wheel's
    // shape belongs to the cart's body.
    cart.AddComponent<Rigidbody2D>();
    // Called for its effect alone: the cart needs its log before the contact begins.
    Log(cart);
    SceneObject& wheel = engine.CreateObject("Wheel", &cart);
    wheel.SetLocalPosition({1.5f, -1.0f});
    wheel.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    Log(wheel);
    RunUntil([&] { return Log(*ground).Count("begin") > 0; });

    EXPECT_EQ(Log(*ground).Last("begin")->other, "Wheel");
    EXPECT_EQ(Log(*ground).Last("begin")->otherBody, cart.GetComponent<Rigidbody2D>());
    EXPECT_EQ(Log(wheel).Count("begin"), 1);
    EXPECT_EQ(Log(cart).Count("begin"), 1);
    EXPECT_NEAR(wheel.Position().y, 1.0f, 0.05f);
    // The wheel hangs 1 below the cart and touches down at y = 1, its radius of 0.5 above the
    // ground's top, which leaves the cart at 2.
    EXPECT_NEAR(cart.Position().y, 2.0f, 0.05f);
    EXPECT_NEAR(wheel.GetComponent<Collider2D>()->BoundsCentre().x, cart.Position().x + 1.5f,
                0.05f);
}

// The act runs inside a report of the kind given by when, and gets the ball, the collider it met
// and the engine.
struct ReentryCase {
    const char* name;
    const char* when;
    std::function<void(SceneObject& self, Collider2D& other, Engine& engine)> act;
};

void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportReentryTest : public ContactReportsTest,
                          public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ReportReentryTest, ChangingTheSceneInsideAReportIsSafe) {
    ground = &Box("Ground", {0.0f, 0.0f}, {10.0f, 1.0f});
    ball = &Ball("Ball", {0.0f, 2.0f});
    // Its centre is 0.8 to the side, less than the 1.0 at which two balls of radius 0.5 touch, so
    // it comes down on the ball if that is still there.
    SceneObject& neighbour = Ball("Neighbour", {0.8f, 3.0f});
    bool acted = false;
    Log(*ball).react = [&](const std::string& kind, const Collision2D*, Collider2D& other) {
        // The flag limits the act to one run, though the same kind of report can come again.
        if (kind == GetParam().when && !acted) {
            acted = true;
            GetParam().act(*ball, other, engine);
        }
    };
    // Handles and not pointers, because an act may destroy the ball; its handle then reads empty
    // and the side is skipped.
    const Handle<SceneObject> sides[] = {ball, &neighbour};
    RunUntil([&] { return acted; });
    RunSteps(60);
    // Every end that was reported follows its begin, on whatever is left.
    for (const Handle<SceneObject>& side : sides) {
        if (side) {
            // Fewer ends than begins is fine, since a contact that still lasts has not ended.
            EXPECT_LE(Log(*side).Count("end"), Log(*side).Count("begin"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Acts, ReportReentryTest,
    ::testing::Values(
        ReentryCase{"DestroyOtherInBegin", "begin",
                    [](SceneObject&, Collider2D& other, Engine&) { other.Object().Destroy(); }},
        ReentryCase{
            "DeactivateOtherInBegin", "begin",
            [](SceneObject&, Collider2D& other, Engine&) { other.Object().SetActive(false); }},
        ReentryCase{"DestroySelfInBegin", "begin",
                    [](SceneObject& self, Collider2D&, Engine&) { self.Destroy(); }},
        ReentryCase{"DeactivateSelfInPersist", "persist",
                    [](SceneObject& self, Collider2D&, Engine&) { self.SetActive(false); }},
        ReentryCase{"SpawnBodyInBegin", "begin",
                    [](SceneObject&, Collider2D&, Engine& engine) {
                        // Box2D does not allow bodies to be made while its world is stepping, so a
                        // report delivered from within the step itself would fail here.
                        SceneObject& spawned = engine.CreateObject("Spawned");
                        spawned.SetPosition({-1.0f, 3.0f});
                        spawned.AddComponent<Rigidbody2D>();
                        spawned.AddComponent<CircleCollider2D>();
                    }},
        ReentryCase{"ChangeBodyTypeInPersist", "persist",
                    [](SceneObject& self, Collider2D&, Engine&) {
                        // In Box2D a kinematic body does not collide with a static one, so the
                        // ball loses its ground contact through a change made during that
                        // contact's own persist.
                        self.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
                    }}),
    CaseName());

TEST_F(ContactReportsTest, RemovalInsideAnEndReportDeliversItsOwnEndsAtOnce) {
    // Two pairs that stay apart: Ball on Ground at the left and Other on Shelf at the right. Both
    // have to be in lasting contact before the order is recorded.
    ground = &Box("Ground", {-2.0f, 0.0f}, {2.0f, 1.0f});
    SceneObject& shelf = Box("Shelf", {2.0f, 0.0f}, {2.0f, 1.0f});
    ball = &Ball("Ball", {-2.0f, 2.0f});
    SceneObject& other = Ball("Other", {2.0f, 2.0f});
    RunUntil([&] { return Log(*ball).Count("persist") > 0 && Log(other).Count("persist") > 0; });
    std::vector<std::string> order;
    // The ball's end deactivates Other, which ends the second pair while the first end is still
    // being delivered. The closing entry is added only after that call returns, so the shelf's end
    // must stand before it; a queued end would come last.
    Log(*ball).react = [&](const std::string& kind, const Collision2D*, Collider2D&) {
        order.push_back("Ball " + kind);
        if (kind == "end")
            other.SetActive(false);
        order.push_back("Ball done");
    };
    Log(shelf).react = [&](const std::string& kind, const Collision2D*, Collider2D&) {
        order.push_back("Shelf " + kind);
    };
    // No step runs after the reactions are set, so the recorded reports come from this call alone
    // and no persist can slip in.
    ground->GetComponent<Collider2D>()->SetEnabled(false);
    EXPECT_EQ(order, (std::vector<std::string>{"Ball end", "Shelf end", "Ball done"}));
}

} // namespace
} // namespace gp::test
