/*
 * Checks scene objects: names, tags and layers, the tree of parents, poses, lookups, delayed
 * destruction and survival across scene loads. The tests build small trees through the fixture's
 * engine and inspect them directly or after Tick, at the end of which destroyed objects are freed
 * and a requested load takes place. Until then a destroyed object can still be reached through
 * references and handles, while lookups already skip it. Probes write their callbacks to the
 * fixture's journal, which shows whether an object was switched off or destroyed along the way.
 */
#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace gp {
namespace {

using coretest::Calls;
using SceneObjectTest = coretest::CoreTest;

// Allowed error for a coordinate or an angle, since turning and dividing floats leaves small
// rounding errors.
constexpr float kNear = 1e-4f;

::testing::AssertionResult Near(Vec2 actual, Vec2 expected) {
    // Each axis is compared by itself. A NaN coordinate fails the comparison and so is reported as
    // a mismatch.
    if (std::abs(actual.x - expected.x) <= kNear && std::abs(actual.y - expected.y) <= kNear)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                         << expected.x << ", " << expected.y << ")";
}

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    // Keeps the order of the input, so comparing the names checks the order as well.
    std::vector<std::string> names;
    for (const SceneObject* object : objects)
        names.push_back(object->Name());
    return names;
}

TEST_F(SceneObjectTest, NameTagAndLayer) {
    SceneObject& gift = engine.CreateObject("Gift");
    EXPECT_EQ(gift.Name(), "Gift");
    EXPECT_EQ(gift.Tag(), "Untagged");
    gift.SetTag("Lava");
    EXPECT_TRUE(gift.CompareTag("Lava"));
    // Tags must match exactly: case and trailing blanks count.
    EXPECT_FALSE(gift.CompareTag("lava"));
    EXPECT_FALSE(gift.CompareTag("Lava "));

    // Layers run from 0 to 31, both included. The loop ends on 31, the value that the refused
    // layers below must leave in place.
    for (int layer : {0, 17, 31}) {
        gift.SetLayer(layer);
        EXPECT_EQ(gift.Layer(), layer);
    }
    for (int layer : {-1, 32, 1000}) {
        EXPECT_THROW(gift.SetLayer(layer), std::out_of_range) << layer;
        EXPECT_EQ(gift.Layer(), 31) << "a refused layer leaves the old one";
    }
}

TEST_F(SceneObjectTest, ActiveInHierarchyNeedsEveryParentActive) {
    SceneObject& root = engine.CreateObject("Root");
    SceneObject& mid = engine.CreateObject("Mid", &root);
    SceneObject& leaf = engine.CreateObject("Leaf", &mid);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    // Switching off the root changes the answer of ActiveInHierarchy for everything below it,
    // while each object's own flag stays as it was.
    root.SetActive(false);
    EXPECT_TRUE(leaf.ActiveSelf());
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    EXPECT_FALSE(mid.ActiveInHierarchy());

    // Two things now keep leaf inactive, its own flag and the root, so bringing back the root
    // alone is not enough.
    leaf.SetActive(false);
    root.SetActive(true);
    EXPECT_TRUE(mid.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "a parent coming back does not wake a child "
                                              "that was switched off itself";
    leaf.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
}

TEST_F(SceneObjectTest, ChildrenKeepTheirOrderAndAreFoundByIndexNameAndPath) {
    SceneObject& level = engine.CreateObject("Level");
    SceneObject& pins = engine.CreateObject("Pins", &level);
    engine.CreateObject("Ground", &level);
    SceneObject& deco = engine.CreateObject("Deco", &level);
    // Two children share the name Pin and just the second has a Head, so the path lookup below has
    // to try both.
    SceneObject& pinA = engine.CreateObject("Pin", &pins);
    SceneObject& pinB = engine.CreateObject("Pin", &pins);
    SceneObject& head = engine.CreateObject("Head", &pinB);

    ASSERT_EQ(level.ChildCount(), 3u);
    EXPECT_EQ(level.Child(0).Name(), "Pins");
    EXPECT_EQ(level.Child(1).Name(), "Ground");
    EXPECT_EQ(&level.Child(2), &deco);
    EXPECT_EQ(deco.Parent(), &level);
    EXPECT_EQ(level.Parent(), nullptr);
    // An index equal to the count is already out of range; without children even 0 is.
    EXPECT_THROW(level.Child(3), std::out_of_range);
    EXPECT_THROW(deco.Child(0), std::out_of_range);

    EXPECT_EQ(level.FindChild("Deco"), &deco);
    EXPECT_EQ(pins.FindChild("Pin"), &pinA) << "the first child with the name";
    // The first Pin has no Head, so the search has to come back out of pinA and go on to pinB.
    EXPECT_EQ(level.FindChild("Pins/Pin/Head"), &head) << "a path looks past a first namesake";
    EXPECT_EQ(level.FindChild("Head"), nullptr) << "a name alone matches direct children only";
    EXPECT_EQ(level.FindChild("Pins/Nail"), nullptr);
    EXPECT_EQ(level.FindChild("Missing/Pin"), nullptr);
    EXPECT_EQ(head.Path(), "Level/Pins/Pin/Head");

    // No frame is run here, so pinA is marked but not yet freed, and FindChild has to step over
    // it.
    pinA.Destroy();
    EXPECT_EQ(pins.FindChild("Pin"), &pinB) << "a destroyed child is not found";
}

TEST_F(SceneObjectTest, LocalAndWorldPositionAndScale) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetLocalPosition({1.0f, 2.0f});
    parent.SetLocalScale({2.0f, 3.0f});
    SceneObject& child = engine.CreateObject("Child", &parent);
    child.SetLocalPosition({1.0f, 1.0f});
    child.SetLocalScale({0.5f, 2.0f});

    // Parent position plus parent scale times local position, axis by axis: (1 + 2 * 1, 2 + 3 * 1)
    // = (3, 5). Scales multiply: (2 * 0.5, 3 * 2) = (1, 6).
    EXPECT_TRUE(Near(child.Position(), {3.0f, 5.0f}));
    EXPECT_TRUE(Near(child.LocalScale(), {0.5f, 2.0f}));
    EXPECT_TRUE(Near(child.LossyScale(), {1.0f, 6.0f}));

    // A world position is turned back into a local one: ((5 - 1) / 2, (-1 - 2) / 3) = (2, -1).
    child.SetPosition({5.0f, -1.0f});
    EXPECT_TRUE(Near(child.LocalPosition(), {2.0f, -1.0f}));
    EXPECT_TRUE(Near(child.Position(), {5.0f, -1.0f}));

    // The local position stays (2, -1), so the world position becomes (2 * 2, 3 * -1) = (4, -3).
    parent.SetLocalPosition({0.0f, 0.0f});
    EXPECT_TRUE(Near(child.Position(), {4.0f, -3.0f})) << "a child moves with its parent";
}

TEST_F(SceneObjectTest, AGrandchildFollowsEveryChangeAbove) {
    SceneObject& top = engine.CreateObject("Top");
    SceneObject& middle = engine.CreateObject("Middle", &top);
    SceneObject& leaf = engine.CreateObject("Leaf", &middle);
    leaf.SetLocalPosition({1.0f, 0.0f});
    unsigned long long version = leaf.TransformVersion();
    // Tells whether the version has risen since the last call and then moves the baseline up, so
    // each call covers just the changes made after the one before.
    const auto changed = [&] {
        const bool newer = leaf.TransformVersion() > version;
        version = leaf.TransformVersion();
        return newer;
    };
    // Reads the pose before anything changes, so that a value kept from this read and not
    // refreshed would show up in the checks below.
    EXPECT_TRUE(Near(leaf.Position(), {1.0f, 0.0f}));
    EXPECT_NEAR(leaf.Rotation(), 0.0f, kNear);

    top.SetLocalPosition({0.0f, 5.0f});
    EXPECT_TRUE(changed());
    EXPECT_TRUE(Near(leaf.Position(), {1.0f, 5.0f}));
    top.SetLocalRotation(90.0f);
    EXPECT_TRUE(changed());
    // The offset (1, 0) turned by 90 degrees is (0, 1), and the top adds (0, 5).
    EXPECT_TRUE(Near(leaf.Position(), {0.0f, 6.0f}));
    EXPECT_NEAR(leaf.Rotation(), 90.0f, kNear);
    middle.SetLocalScale({3.0f, 2.0f});
    EXPECT_TRUE(changed());
    EXPECT_TRUE(Near(leaf.LossyScale(), {3.0f, 2.0f}));
    // The middle scales the offset to (3, 0), the turn makes it (0, 3), and the top adds (0, 5).
    EXPECT_TRUE(Near(leaf.Position(), {0.0f, 8.0f}));
    // The layer is set on the top object, yet the version of the grandchild has to rise too.
    top.SetLayer(4);
    EXPECT_TRUE(changed()) << "physics notices a new layer by the version";
    SceneObject& other = engine.CreateObject("Other");
    other.SetLocalRotation(-90.0f);
    // With false the middle keeps its local pose, so the leaf takes on the turn of the new parent:
    // (3, 0) turned by -90 degrees is (0, -3).
    middle.SetParent(&other, false);
    EXPECT_TRUE(changed());
    EXPECT_NEAR(leaf.Rotation(), -90.0f, kNear);
    EXPECT_TRUE(Near(leaf.Position(), {0.0f, -3.0f}));
    leaf.Position();
    EXPECT_FALSE(changed()) << "reading changes nothing";
}

TEST_F(SceneObjectTest, WhatLiesBelowADestroyedObjectIsDestroyedUntilMovedOut) {
    SceneObject& doomed = engine.CreateObject("Doomed");
    SceneObject& kept = engine.CreateObject("Kept", &doomed);
    SceneObject& part = engine.CreateObject("Part", &kept);
    doomed.Destroy();
    // Destroy was not called on part itself. The answer follows from an object further up, which
    // is why moving kept out clears it for both.
    EXPECT_TRUE(part.IsDestroyed());
    EXPECT_TRUE(engine.CreateObject("Late", &kept).IsDestroyed()) << "made under it, it goes too";
    kept.SetParent(nullptr);
    EXPECT_FALSE(kept.IsDestroyed());
    EXPECT_FALSE(part.IsDestroyed());
    const Handle<SceneObject> partHandle = part.Self();
    engine.Tick();
    EXPECT_TRUE(partHandle) << "moved out before the end of the frame, it stays";
    // The one root left is kept, because doomed was freed by the Tick.
    EXPECT_EQ(engine.Roots().size(), 1u);
}

// The pose given to the new parent. That parent is a root, so its local and world pose are the
// same.
struct ParentPose {
    const char* name;
    Vec2 position;
    float rotation;
    Vec2 scale;
};

class ReparentTest : public coretest::CoreTest, public ::testing::WithParamInterface<ParentPose> {};

TEST_P(ReparentTest, KeepsTheWorldPose) {
    const ParentPose& pose = GetParam();
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetLocalPosition(pose.position);
    parent.SetLocalRotation(pose.rotation);
    parent.SetLocalScale(pose.scale);
    SceneObject& other = engine.CreateObject("Other");
    // A root as well, so the pose set here is also its world pose, and the same figures must come
    // back after each move.
    SceneObject& mover = engine.CreateObject("Mover");
    mover.SetLocalPosition({12.0f, 9.0f});
    mover.SetLocalRotation(30.0f);
    mover.SetLocalScale({1.5f, 3.0f});

    // Without a second argument the world pose is kept and the local one is worked out anew. Under
    // the Scaled parent the local position becomes ((12 + 4) / 2, (9 - 2) / 0.5) = (8, 14) and the
    // local scale (1.5 / 2, 3 / 0.5) = (0.75, 6).
    mover.SetParent(&parent);
    EXPECT_EQ(mover.Parent(), &parent);
    ASSERT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(&parent.Child(0), &mover);
    // These are parent and other; the mover has left the roots.
    EXPECT_EQ(engine.Roots().size(), 2u);
    EXPECT_TRUE(Near(mover.Position(), {12.0f, 9.0f}));
    EXPECT_NEAR(mover.Rotation(), 30.0f, kNear);
    EXPECT_TRUE(Near(mover.LossyScale(), {1.5f, 3.0f}));

    // Goes straight from one parent to the next, so the first must drop it from its children.
    mover.SetParent(&other);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_TRUE(Near(mover.Position(), {12.0f, 9.0f}));

    mover.SetParent(nullptr);
    EXPECT_EQ(mover.Parent(), nullptr);
    // An object that loses its parent joins the roots at the end, after parent and other.
    EXPECT_EQ(engine.Roots().back().get(), &mover);
    EXPECT_TRUE(Near(mover.LocalPosition(), {12.0f, 9.0f}));
    EXPECT_NEAR(mover.LocalRotation(), 30.0f, kNear);
    EXPECT_TRUE(Near(mover.LocalScale(), {1.5f, 3.0f}));
}

// Move, turn and uneven scale are tried one at a time before a combined case, so a failure points
// to the part of the pose that is wrong.
INSTANTIATE_TEST_SUITE_P(
    Parents, ReparentTest,
    ::testing::Values(ParentPose{"Moved", {10.0f, 5.0f}, 0.0f, {1.0f, 1.0f}},
                      ParentPose{"Turned", {10.0f, 5.0f}, 90.0f, {1, 1}},
                      ParentPose{"Scaled", {-4.0f, 2.0f}, 0.0f, {2, 0.5f}},
                      ParentPose{"TurnedAndScaled", {10.0f, 5.0f}, 90.0f, {2.0f, 2.0f}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SceneObjectTest, ReparentUnderATurnedScaledParentGivesTheLocalPose) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetLocalPosition({10.0f, 5.0f});
    parent.SetLocalRotation(90.0f);
    parent.SetLocalScale({2.0f, 2.0f});
    SceneObject& mover = engine.CreateObject("Mover");
    mover.SetLocalPosition({12.0f, 9.0f});

    mover.SetParent(&parent);
    // (2, 4) from the parent, turned back by 90 degrees is (4, -2), halved is (2, -1).
    EXPECT_TRUE(Near(mover.LocalPosition(), {2.0f, -1.0f}));
    // The local values cancel those of the parent: 0 - 90 = -90 degrees, and 1 / 2 = 0.5 on both
    // axes.
    EXPECT_NEAR(mover.LocalRotation(), -90.0f, kNear);
    EXPECT_TRUE(Near(mover.LocalScale(), {0.5f, 0.5f}));

    SceneObject& stay = engine.CreateObject("Stay");
    stay.SetLocalPosition({1.0f, 0.0f});
    // The local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by (10, 5),
    // which gives (10, 7).
    stay.SetParent(&parent, false);
    EXPECT_TRUE(Near(stay.LocalPosition(), {1.0f, 0.0f}));
    EXPECT_TRUE(Near(stay.Position(), {10.0f, 7.0f}))
        << "without keeping the pose the local one stays";
}

TEST_F(SceneObjectTest, ReparentUnderItsOwnChildIsRefused) {
    SceneObject& root = engine.CreateObject("Root");
    SceneObject& child = engine.CreateObject("Child", &root);
    SceneObject& grandchild = engine.CreateObject("Grandchild", &child);
    // A loop in the tree would leave a walk up the parents without an end, so the call throws and
    // leaves the tree as it was. The object itself counts as being below itself.
    EXPECT_THROW(root.SetParent(&grandchild), std::invalid_argument);
    EXPECT_THROW(root.SetParent(&root), std::invalid_argument);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(grandchild.Parent(), &child);
}

// Scene order: roots in order, each before its children, depth first.
class FindTest : public coretest::CoreTest {
protected:
    FindTest() {
        SceneObject& first = Tagged("First", "Gift");
        Tagged("Last", "Gift");
        // Created after Last but placed under First, so scene order and creation order differ.
        Tagged("Inner", "Gift", &first);
        Tagged("Off", "Gift").SetActive(false);
        // Marked but not freed, since these tests run no frame; the lookups have to skip it
        // themselves.
        Tagged("Gone", "Gift").Destroy();
        SceneObject& closed = Tagged("Closed", "Box");
        // Hidden stays switched on itself and is out of reach through its inactive parent.
        Tagged("Hidden", "Gift", &closed);
        closed.SetActive(false);
        // The inactive twin comes first, and the tag tells which of the two a lookup returned.
        engine.CreateObject("Twin").SetActive(false);
        engine.CreateObject("Twin").SetTag("Second");
    }

    SceneObject& Tagged(const std::string& name, const std::string& tag,
                        SceneObject* parent = nullptr) {
        SceneObject& object = engine.CreateObject(name, parent);
        object.SetTag(tag);
        return object;
    }
};

TEST_F(FindTest, FollowSceneOrderAndSkipInactiveAndDestroyedObjects) {
    EXPECT_EQ(Names(engine.FindAllWithTag("Gift")),
              (std::vector<std::string>{"First", "Inner", "Last"}));
    ASSERT_NE(engine.FindWithTag("Gift"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Gift")->Name(), "First");
    EXPECT_EQ(engine.FindWithTag("gift"), nullptr) << "tags compare case by case";
    EXPECT_TRUE(engine.FindAllWithTag("Nothing").empty());

    for (const char* skipped : {"Off", "Gone", "Hidden", "Closed"})
        EXPECT_EQ(engine.Find(skipped), nullptr) << skipped;
    ASSERT_NE(engine.Find("Inner"), nullptr);
    ASSERT_NE(engine.Find("Twin"), nullptr);
    EXPECT_EQ(engine.Find("Twin")->Tag(), "Second") << "the first active namesake";

    // Takes Inner out as well, since it sits below First.
    engine.Find("First")->SetActive(false);
    EXPECT_EQ(Names(engine.FindAllWithTag("Gift")), (std::vector<std::string>{"Last"}));
    EXPECT_EQ(engine.FindWithTag("Gift")->Name(), "Last");
}

TEST_F(SceneObjectTest, DestroyWaitsForTheEndOfTheFrame) {
    SceneObject& doomed = engine.CreateObject("Doomed");
    SceneObject& part = engine.CreateObject("Part", &doomed);
    AddProbe(doomed);
    const Handle<SceneObject> doomedHandle = doomed.Self();
    const Handle<SceneObject> partHandle = part.Self();

    // Set from inside the Watcher's update, so it also shows that the update ran and its checks
    // were made.
    bool seenDuringFrame = false;
    // Made before the Watcher, whose checks hold just when this update has already run in the same
    // frame.
    MakeProbe("Killer").on["Update"] = [&] { doomed.Destroy(); };
    MakeProbe("Watcher").on["Update"] = [&] {
        seenDuringFrame = doomedHandle && partHandle && doomedHandle->Name() == "Doomed";
        EXPECT_EQ(engine.Find("Doomed"), nullptr) << "finds skip it at once";
        EXPECT_EQ(engine.Find("Part"), nullptr);
        EXPECT_TRUE(part.IsDestroyed()) << "a child goes with its parent";
        EXPECT_TRUE(Calls(journal, "Destroy").empty()) << "nothing is freed during the frame";
    };

    engine.Tick();
    EXPECT_TRUE(seenDuringFrame) << "the object is still reachable during the frame";
    EXPECT_FALSE(doomedHandle);
    EXPECT_FALSE(partHandle);
    // The Killer and the Watcher remain.
    EXPECT_EQ(engine.Roots().size(), 2u);
    // The child carries no probe, so the journal has a single entry.
    EXPECT_EQ(Calls(journal, "Destroy"), (std::vector<std::string>{"Doomed.Destroy"}));
}

TEST_F(SceneObjectTest, KeptObjectsSurviveASceneLoad) {
    // Each load builds a tagged root and a child named after the scene, so objects of the old and
    // the new scene can be told apart.
    engine.SetSceneFactory([](Engine& e, const std::string& name) {
        SceneObject& root = e.CreateObject(name + "Root");
        root.SetTag("Scenery");
        e.CreateObject(name + "Child", &root);
    });
    engine.LoadSceneNow("Splash");
    SceneObject& keeper = engine.CreateObject("Keeper");
    keeper.SetTag("Scenery");
    SceneObject& kept = engine.CreateObject("Kept", &keeper);
    AddProbe(kept);
    engine.CreateObject("Holder").SetLocalPosition({3.0f, 4.0f});
    SceneObject& carried = engine.CreateObject("Carried", engine.Find("Holder"));
    carried.SetLocalPosition({1.0f, 0.0f});
    // Leaving the Holder keeps the world position, (3, 4) + (1, 0) = (4, 4), and lets the child
    // outlive the Holder, which goes with the old scene.
    carried.KeepAcrossLoads();
    EXPECT_EQ(carried.Parent(), nullptr) << "only a root is kept, so a child becomes one";
    EXPECT_TRUE(Near(carried.Position(), {4.0f, 4.0f}));
    keeper.KeepAcrossLoads();
    // Handles turn false once their object is freed, where plain references would dangle.
    const Handle<SceneObject> oldRoot = engine.Find("SplashRoot");
    const Handle<SceneObject> oldChild = engine.Find("SplashChild");
    const Handle<SceneObject> holder = engine.Find("Holder");

    engine.LoadScene("Home");
    EXPECT_EQ(engine.ActiveSceneName(), "Splash") << "the load waits for the end of the frame";
    engine.Tick();

    EXPECT_EQ(engine.ActiveSceneName(), "Home");
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldChild);
    EXPECT_FALSE(holder);
    // Kept was not marked itself; it stays because its parent, the Keeper, does.
    EXPECT_NE(engine.Find("Kept"), nullptr);
    EXPECT_NE(engine.Find("Carried"), nullptr);
    EXPECT_NE(engine.Find("HomeChild"), nullptr);
    // The Keeper is older than HomeRoot and still has to come after it.
    EXPECT_EQ(Names(engine.FindAllWithTag("Scenery")),
              (std::vector<std::string>{"HomeRoot", "Keeper"}))
        << "kept objects come after the scene's own";
    // The probe on Kept would have recorded being switched off or destroyed, so the empty lists
    // show that the load left it running throughout.
    EXPECT_TRUE(Calls(journal, "Disable").empty());
    EXPECT_TRUE(Calls(journal, "Destroy").empty());
}

} // namespace
} // namespace gp
