/*
 * Tests the level play controller inside a running flow world: which way Santa is to walk, how
 * pushes change his speed, how the camera zooms and what the set-up finds in the level. Most tests
 * place Santa and the kid, set the controller's flags by hand, call one method, let time run and
 * read the body's velocity or the camera. Flags and time scale carry over from one case to the
 * next within a test, so each loop sets what it depends on again.
 */
#include "play/GameManager.h"

#include "../levels/FlowFixture.h"
#include "levels/Global.h"
#include "levels/levelManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gp {
namespace {

using test::FlowWorld;

constexpr float kStepPush = 10.0f * 0.02f; // one step of the walking force on Santa's mass of 1

// Level 1 of the flow fixture, set up: Santa at (-4, 0) without gravity, the kid at (4, 0).
class GameManagerTest : public testing::Test {
protected:
    void SetUp() override {
        flow.Start();
        flow.World().Run(1.2);
        // A failed ASSERT in SetUp skips the test body, which would otherwise go on to follow
        // handles of a level that was not set up.
        ASSERT_TRUE(game()._LevelLoaded);
    }
    GameManager& game() { return flow.Game(); }
    SceneObject& santa() { return *game()._Player; }
    SceneObject& kid() { return *game()._Kid; }
    Rigidbody2D& body() { return *game()._PlayerRB2D; }
    void Place(Vec2 santaAt, Vec2 kidAt) {
        santa().SetLocalPosition(santaAt);
        kid().SetLocalPosition(kidAt);
    }

    FlowWorld flow;
};

// With Santa at least as high as the kid, the same x clears both flags, a kid one unit or more to
// the left sets left, and the other cases set right. So a kid at -0.5 still counts as right, while
// one at -1 counts as left. With Santa lower, the flags stay as they were, even when both are set.
TEST_F(GameManagerTest, EachFramePointsTheDirectionAtTheKidWhileSantaIsAtLeastAsHigh) {
    struct Case {
        const char* what;
        Vec2 santa, kid;
        bool leftBefore, rightBefore;
        bool left, right;
    };
    const Case cases[] = {
        {"kid exactly below", {0, 1}, {0, 0}, true, false, false, false},
        {"kid at the same spot", {0, 0}, {0, 0}, false, true, false, false},
        {"kid half a unit left", {0, 1}, {-0.5f, 0}, true, false, false, true},
        {"kid one unit left", {0, 0}, {-1, 0}, false, true, true, false},
        {"kid far left", {0, 2}, {-6, 0}, false, false, true, false},
        {"kid half a unit right", {0, 0}, {0.5f, 0}, true, false, false, true},
        {"kid far right", {0, 0}, {6, 0}, true, false, false, true},
        {"Santa lower, kid right", {0, -1}, {6, 0}, true, false, true, false},
        {"Santa lower, no direction", {0, -1}, {-6, 0}, false, false, false, false},
        {"Santa lower, both set", {0, -3}, {-6, 0}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.santa, c.kid);
        // Both flags are set before the single frame, so a case can tell a flag that was cleared
        // from one that was left alone.
        game()._IsKidLeft = c.leftBefore;
        game()._IsKidRight = c.rightBefore;
        flow.GetEngine().Tick();
        EXPECT_EQ(game()._IsKidLeft, c.left);
        EXPECT_EQ(game()._IsKidRight, c.right);
    }
}

// One frame in the air turns a speed of 1.0 into 0.95 with the kid on the right and into 1.05 with
// the kid on the left; the vertical speed stays at 0.5. On the ground or while paused nothing
// changes.
TEST_F(GameManagerTest, InTheAirSantaIsSlowedTowardsTheKidOnlyWhenNotGrounded) {
    struct Case {
        const char* what;
        bool grounded;
        bool paused;
        Vec2 santa, kid;
        float vxAfter;
    };
    const Case cases[] = {
        {"grounded", true, false, {-4, 0}, {4, 0}, 1.0f},
        {"in the air, kid right", false, false, {-4, 0}, {4, 0}, 0.95f},
        {"in the air, kid left", false, false, {4, 0}, {-4, 0}, 1.05f},
        {"in the air, paused", false, true, {-4, 0}, {4, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.santa, c.kid);
        game()._Grounded = c.grounded;
        flow.GetEngine().SetTimeScale(c.paused ? 0.0f : 1.0f);
        body().SetVelocity({1.0f, 0.5f});
        // A pause lasts many frames: none of them may change his speed.
        flow.GetEngine().RunFrames(c.paused ? 90 : 1);
        // Over the 90 paused frames even a drift of 0.00001 a frame would add up to 0.0009, well
        // beyond this tolerance.
        EXPECT_NEAR(body().Velocity().x, c.vxAfter, 1e-4f);
        EXPECT_NEAR(body().Velocity().y, 0.5f, 1e-4f);
    }
}

// The delay runs on real time but the push needs a physics step. The runs add up to 0.45 s paused,
// 0.5 s after a short spell of running, and 0.6 s paused again: by then the push is due, yet it
// shows only once time moves on.
TEST_F(GameManagerTest, APushComesHalfASecondOfRealTimeLaterEvenWhilePaused) {
    game()._ReadyToMove = true;
    flow.GetEngine().SetTimeScale(0.0f);
    game()._Move();
    flow.World().Run(0.45);
    flow.GetEngine().SetTimeScale(1.0f);
    // Time runs again here so that a push made too early, during the pause, would show up in the
    // velocity.
    flow.World().Run(0.05);
    EXPECT_FLOAT_EQ(body().Velocity().x, 0.0f) << "no push before its half second";

    flow.GetEngine().SetTimeScale(0.0f);
    flow.World().Run(0.1);
    EXPECT_FLOAT_EQ(body().Velocity().x, 0.0f) << "no physics while paused";
    flow.GetEngine().SetTimeScale(1.0f);
    flow.World().Run(0.05);
    // The force acts for one step only, though more than one step fits into this run, and it lifts
    // Santa as much as it moves him sideways.
    EXPECT_NEAR(body().Velocity().x, kStepPush, 1e-4f);
    EXPECT_NEAR(body().Velocity().y, kStepPush, 1e-4f);
}

// Calls made in the same frame do not replace one another: three of them give 3 * 0.2 = 0.6 once
// their shared half second is over.
TEST_F(GameManagerTest, EveryMoveCallIsAPushOfItsOwn) {
    for (const int calls : {1, 2, 3}) {
        SCOPED_TRACE(calls);
        // The pushes of the round before leave Santa moving, so he is stopped first.
        body().SetVelocity({0.0f, 0.0f});
        game()._ReadyToMove = true;
        for (int i = 0; i < calls; ++i)
            game()._Move();
        flow.World().Run(0.45);
        EXPECT_FLOAT_EQ(body().Velocity().x, 0.0f);
        flow.World().Run(0.15);
        EXPECT_NEAR(body().Velocity().x, static_cast<float>(calls) * kStepPush, 1e-4f);
    }
}

TEST_F(GameManagerTest, APushNeedsADirectionAndSantaFreeToWalk) {
    struct Case {
        const char* what;
        bool ready, reached;
        Vec2 kid;
        float vx;
    };
    const Case cases[] = {
        {"walking right", true, false, {4, 0}, kStepPush},
        {"walking left", true, false, {-8, 0}, -kStepPush},
        {"kid level with Santa", true, false, {-4, 0}, 0.0f},
        {"not ready", false, false, {4, 0}, 0.0f},
        {"kid reached", true, true, {4, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place({-4, 0}, c.kid);
        body().SetVelocity({0.0f, 0.0f});
        // This frame works out the direction flags from the new positions, which the push then
        // follows. A kid at the same x clears both flags, so that case gets no push although Santa
        // is ready.
        flow.GetEngine().Tick();
        game()._ReadyToMove = c.ready;
        game()._IsKidReached = c.reached;
        game()._Move();
        flow.World().Run(0.6);
        EXPECT_NEAR(body().Velocity().x, c.vx, 1e-4f);
    }
}

TEST_F(GameManagerTest, WalkOnIcePushesAlongEachDirectionSetUnlessWonOrHeld) {
    struct Case {
        const char* what;
        bool won, ready, left, right;
        Vec2 dv;
    };
    const float x = 50.0f * 0.02f, y = 120.0f * 0.02f;
    const Case cases[] = {
        {"right", false, true, false, true, {x, y}},
        {"left", false, true, true, false, {-x, y}},
        {"both flags", false, true, true, true, {0.0f, 2 * y}},
        {"after a win", true, true, false, true, {0.0f, 0.0f}},
        {"not ready", false, false, false, true, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body().SetVelocity({0.0f, 0.0f});
        game().Won(c.won);
        game()._ReadyToMove = c.ready;
        // No frame may come between setting the flags and the call: the kid stands to the right,
        // so the per-frame update would undo the left case.
        game()._IsKidLeft = c.left;
        game()._IsKidRight = c.right;
        game().WalkOnIce();
        flow.World().Run(0.1);
        EXPECT_NEAR(body().Velocity().x, c.dv.x, 1e-4f);
        EXPECT_NEAR(body().Velocity().y, c.dv.y, 1e-4f);
    }
}

// Whether the walk animation is playing decides: without it the velocity is kept, with it both the
// animation and the body are stopped.
TEST_F(GameManagerTest, LeavingTheGroundStopsAWalkingSantaOnly) {
    AnimationPlayer& walk = *game()._PlayerAnimation;
    walk.Object().SetActive(true);
    body().SetVelocity({2.0f, 1.0f});
    game()._NotGround();
    EXPECT_EQ(body().Velocity(), (Vec2{2.0f, 1.0f}));

    walk.Play();
    game()._NotGround();
    EXPECT_FALSE(walk.IsPlaying());
    EXPECT_EQ(body().Velocity(), (Vec2{0.0f, 0.0f}));
}

TEST_F(GameManagerTest, TheZoomClosesInOnTheTargetAndLeavesAGoneOneAlone) {
    Camera& camera = *levelManager::Instance->_MainCamera;
    Component& owner = *kid().Components().front();

    owner.StartRoutine(game().CameraZoomOut(&kid()));
    flow.World().Run(0.45);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 20.0f);
    flow.World().Run(2.2);
    EXPECT_NEAR(camera.orthographicSize, 10.0f + 10.0f * std::pow(1.0f - 1.0f / 60.0f, 120.0f),
                0.1f);
    EXPECT_NEAR(camera.Position3().x, 4.0f * (1.0f - std::pow(1.0f - 1.0f / 60.0f, 120.0f)), 0.1f);
    EXPECT_FLOAT_EQ(camera.Position3().z, -10.0f);
    const float settled = camera.orthographicSize;
    flow.World().Run(1.0);
    EXPECT_FLOAT_EQ(camera.orthographicSize, settled) << "the zoom lasts 2 s";

    // A target destroyed before the start, and one destroyed in the middle of the zoom.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "destroyed before" : "destroyed during");
        camera.orthographicSize = 20.0f;
        camera.SetPosition({0.0f, 0.0f, -10.0f});
        SceneObject& target = flow.GetEngine().CreateObject("Target");
        target.SetPosition({5.0f, 5.0f});
        // The handle is taken while the target still exists, so it can be passed on after the
        // target is gone.
        const Handle<SceneObject> handle(&target);
        if (before) {
            target.Destroy();
            flow.GetEngine().Tick();
        }
        // The routine runs on the controller, not on the target, so its owner outlives the target
        // in both rounds.
        game().StartRoutine(game().CameraZoomOut(handle));
        flow.World().Run(1.0);
        if (!before) {
            target.Destroy();
            flow.GetEngine().Tick();
        }
        // In the second round about half a second of zoom has passed by now, so the size is
        // already on its way down. From here on it has to stay where it is.
        const float size = camera.orthographicSize;
        flow.World().Run(2.0);
        EXPECT_FLOAT_EQ(camera.orthographicSize, size);
        if (before) {
            EXPECT_FLOAT_EQ(size, 20.0f);
        }
    }
    EXPECT_TRUE(flow.World().Logs("error").empty());
}

TEST_F(GameManagerTest, TheZoomOnAKidByTheEdgeKeepsTheViewInsideTheDrawnWorld) {
    Camera& camera = *levelManager::Instance->_MainCamera;
    // HalfWidth goes with the current zoom, so the limit is read before the zoom starts.
    const float worldHalfWidth = camera.HalfWidth(); // at its home size, the whole level
    for (const Vec2 at : {Vec2{10.5f, -18.5f}, Vec2{-10.8f, 17.0f}}) {
        SCOPED_TRACE(testing::Message() << "kid at " << at.x << ", " << at.y);
        camera.orthographicSize = 20.0f;
        camera.SetPosition({0.0f, 0.0f, -10.0f});
        kid().SetPosition(at);
        kid().Components().front()->StartRoutine(game().CameraZoomOut(&kid()));
        for (int frame = 0; frame < 180; ++frame) {
            flow.World().Run(1.0 / 60.0);
            // The limits are checked in each of the 180 frames, since a view could stray outside
            // halfway and still end up inside.
            const Vec3 centre = camera.Position3();
            ASSERT_LE(std::abs(centre.x) + camera.HalfWidth(), worldHalfWidth + 1e-3f);
            ASSERT_LE(std::abs(centre.y) + camera.orthographicSize, 20.0f + 1e-3f);
        }
        EXPECT_LT(camera.orthographicSize, 12.0f) << "it still zooms";
        EXPECT_GT(std::abs(camera.Position3().x), 3.0f) << "towards the kid";
    }
}

// The set-up decides differently from the per-frame update: a kid at the same x counts as left
// here, where a frame would clear both flags. Facing left is done by a horizontal scale of -1.
TEST_F(GameManagerTest, TheSetUpFacesSantaTowardsTheKidAndTakesTheTrees) {
    struct Case {
        const char* what;
        float santaX, kidX;
        bool left, right;
        float scaleX;
    };
    const Case cases[] = {
        {"kid to the right", -4, 4, false, true, 1},
        {"kid to the left", 4, -4, true, false, -1},
        {"kid level with Santa", 2, 2, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place({c.santaX, 0}, {c.kidX, -1});
        // The case before may have left Santa mirrored, so his scale is put back to see what this
        // set-up does.
        santa().SetLocalScale({1.0f, 1.0f});
        game()._IsKidLeft = game()._IsKidRight = false;
        // The flags are read straight after this call, with no frame between that could work them
        // out again by its own rule.
        game().Instantiator();
        EXPECT_EQ(game()._IsKidLeft, c.left);
        EXPECT_EQ(game()._IsKidRight, c.right);
        EXPECT_EQ(santa().LocalScale(), (Vec2{c.scaleX, 1.0f}));
    }
    // These parts are taken by their position among Santa's children, so reordering the children
    // in a level changes what the controller gets. The faces are compared by path.
    EXPECT_EQ(game()._Animating.Get(), &santa().Child(0));
    EXPECT_EQ(game()._Static.Get(), &santa().Child(1));
    EXPECT_EQ(game()._GiftEffect.Get(), &santa().Child(2));
    EXPECT_EQ(game().HappySanta->Object().Path(), santa().Path() + "/Faces/Happy");
    EXPECT_EQ(game().SadSanta->Object().Path(), santa().Path() + "/Faces/Sad");
    EXPECT_EQ(game().HappyKid->Object().Path(), kid().Path() + "/Faces/Happy");
    EXPECT_EQ(game().SadKid->Object().Path(), kid().Path() + "/Faces/Sad");
    EXPECT_TRUE(game()._KidAnimation->IsPlaying("BoyAnim"));
}

// The set-up finds the hint by its tag below the level and shows it only while _isFirstTime is
// true, so the flag has to be set before Instantiator runs.
TEST_F(GameManagerTest, TheTutorialHintIsHiddenOnceThePlayerHasBeenBeyond) {
    for (const bool firstTime : {true, false}) {
        SCOPED_TRACE(firstTime ? "first time" : "been beyond");
        SceneObject& hint = flow.GetEngine().CreateObject("Hint", &flow.Flow().Object().Child(0));
        hint.SetTag("Tutorial");
        Global::Instance->_isFirstTime = firstTime;
        game().Instantiator();
        EXPECT_EQ(game().Tutorial.Get(), &hint);
        EXPECT_EQ(hint.ActiveSelf(), firstTime);
        // The old hint has to be gone before the next round, or two objects would carry the tag.
        hint.Destroy();
        flow.GetEngine().Tick();
    }
    // Without a tagged object the set-up still works and leaves the handle empty instead of
    // keeping the last hint.
    game().Instantiator();
    EXPECT_FALSE(game().Tutorial);
}

// A level without Santa's faces must stop the set-up with one error that names the object and the
// child it lacks, and must not count as loaded.
TEST(GameManagerTree, ABrokenTreeNamesWhatIsMissing) {
    FlowWorld flow({1});
    // The broken level is written before Start, so that the first load already reads it.
    flow.WriteLevel("level1", R"({"name": "level1", "children": [
      {"name": "Level1", "components": [{"type": "TilemapRenderer"}]},
      {"name": "Santa", "tag": "Player", "children": [{"name": "Animating"}, {"name": "Static"}]},
      {"name": "Kid", "tag": "Kid"}]})");
    flow.Start();
    flow.World().Run(1.2);
    // The scene's start and the first load each enable the controller; only the newer one's
    // set-up runs, so the broken tree is reported once.
    const auto errors = flow.World().Logs("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameManager.Instantiator"), std::string::npos) << errors[0];
    // Santa has only children 0 and 1 here, so child 2 is missing as well, but the single error
    // names child 3.
    EXPECT_NE(errors[0].find("level1/Santa\" has no child 3 (Santa's faces)"), std::string::npos)
        << errors[0];
    EXPECT_FALSE(flow.Game()._LevelLoaded);
}

} // namespace
} // namespace gp
