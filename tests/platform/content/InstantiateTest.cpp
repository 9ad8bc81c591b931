/*
 * Checks how descriptions from the fixture content become live object trees, from single templates
 * to whole scenes. Each test instantiates into a fresh engine, then walks the tree by path and
 * compares properties, fields and references. The order of creation is read from the shared
 * CreatedLog, which the two test components fill in their OnCreate. Several tests rest on the same
 * rule: the whole tree is built and its references are set before any OnCreate runs. The expected
 * names and numbers mirror the fixture files, so the two have to change together.
 */
#include "platform/content/Instantiate.h"

#include "ContentTestKit.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

using test::ContentMark;
using test::ContentProbe;
using test::CreatedLog;

// GoogleTest builds a new fixture for each test, so the engine and library start fresh, while the
// log is shared by the process and has to be cleared in SetUp.
class InstantiateTest : public testing::Test {
protected:
    void SetUp() override { CreatedLog().clear(); }

    // Finds a descendant by a path relative to the given object, such as "Pins/Pin1" from the
    // level's root. A missing path throws with both names in the message, so the test fails there
    // instead of going on with a null pointer.
    SceneObject& Child(SceneObject& object, const std::string& path) {
        SceneObject* found = object.FindChild(path);
        if (!found)
            throw std::runtime_error("no child " + path + " under " + object.Path());
        return *found;
    }

    Engine engine;
    ContentLibrary library{test::FixtureContent()};
};

// Lists direct children only, in sibling order and with repeated names kept, so one comparison
// checks the count, the order and the names.
std::vector<std::string> ChildNames(const SceneObject& object) {
    std::vector<std::string> names;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        names.push_back(object.Child(i).Name());
    return names;
}

TEST_F(InstantiateTest, TemplateGivesObjectsPropertiesAndFields) {
    SceneObject& root = Instantiate(engine, library.Template("Levels/level1"));
    EXPECT_EQ(root.Name(), "level1");
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"Pins", "Santa", "Gnome", "Lava", "Fence"}));

    SceneObject& pins = Child(root, "Pins");
    EXPECT_EQ(pins.LocalPosition(), Vec2(1, 2));
    EXPECT_EQ(pins.LocalRotation(), 90.0f);
    EXPECT_EQ(pins.LocalScale(), Vec2(2, 2));
    EXPECT_EQ(pins.Tag(), "Untagged");
    EXPECT_EQ(pins.Layer(), 0);
    EXPECT_EQ(ChildNames(pins), (std::vector<std::string>{"Pin1", "Pin2"}));

    SceneObject& pin1 = Child(root, "Pins/Pin1");
    EXPECT_EQ(pin1.Tag(), "Pin");
    EXPECT_EQ(pin1.Layer(), 5);
    EXPECT_TRUE(pin1.ActiveInHierarchy());
    const auto* probe = pin1.GetComponent<ContentProbe>();
    // An assert rather than an expect, because the lines below dereference the pointer.
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->TypeName(), "ContentProbe");
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->speed, 1.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "pin1");
    EXPECT_EQ(probe->offset, Vec2(3, 4));
    EXPECT_FALSE(probe->target) << "an unauthored reference stays empty";

    EXPECT_FALSE(Child(root, "Pins/Pin2").ActiveSelf());
}

TEST_F(InstantiateTest, ReferencesResolveToObjectsAndComponentsOfTheTree) {
    SceneObject& root = Instantiate(engine, library.Template("Levels/level1"));
    const auto& probe = *root.GetComponent<ContentProbe>();
    EXPECT_EQ(probe.target.Get(), &Child(root, "Pins/Pin2"));
    EXPECT_EQ(probe.peer.Get(), Child(root, "Santa").GetComponent<ContentProbe>());
    // The fourth entry is empty yet still counts: an empty reference in a list keeps its place, so
    // the later indexes do not shift. The assert also guards the indexing below.
    ASSERT_EQ(probe.targets.size(), 4u);
    EXPECT_EQ(probe.targets[0].Get(), &Child(root, "Pins/Pin1"));
    EXPECT_EQ(probe.targets[1].Get(), &root) << "\".\" is the template's root";
    EXPECT_EQ(probe.targets[2].Get(), &Child(root, "Santa/Face"));
    EXPECT_FALSE(probe.targets[3]);
    EXPECT_EQ(Child(root, "Pins/Pin2").GetComponent<ContentProbe>()->target.Get(),
              &Child(root, "Santa"))
        << "an inactive object's references are set too";
}

// The expected list is a depth-first walk: an object comes before its children, and siblings
// follow in file order. Pin2 is absent because it is inactive, while Santa's Hat is present
// although its mark is disabled, so disabling a component does not hold back OnCreate.
TEST_F(InstantiateTest, OnCreateRunsInFileOrderWithReferencesAlreadySet) {
    SceneObject& root = Instantiate(engine, library.Template("Levels/level1"));
    const std::vector<std::string> expected = {"level1:root",          "level1/Pins/Pin1:pin1",
                                               "level1/Santa:gnome",   "level1/Santa/Face:sad face",
                                               "level1/Santa/Hat:hat", "level1/Santa/Sack:sack",
                                               "level1/Gnome:gnome",   "level1/Gnome/Face:face",
                                               "level1/Gnome/Hat:hat"};
    const auto& log = CreatedLog();
    // Only the first nine entries and the last one are compared; the blobs of Lava and Fence fill
    // the rest. The size check keeps log.begin() + expected.size() inside the log.
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expected.size()), expected);
    EXPECT_EQ(log.back(), "level1/Fence/Blob:blob");

    const auto& probe = *root.GetComponent<ContentProbe>();
    EXPECT_TRUE(probe.sawTarget) << "the target is Pin2, made after the root";
    EXPECT_TRUE(probe.sawPeer) << "the peer is on Santa, made after the root";
    EXPECT_TRUE(probe.IsActiveAndEnabled());

    // The inactive pin is created when it is first activated, with its reference in place.
    CreatedLog().clear();
    SceneObject& pin2 = Child(root, "Pins/Pin2");
    pin2.SetActive(true);
    EXPECT_EQ(CreatedLog(), std::vector<std::string>{"level1/Pins/Pin2:pin2"});
    EXPECT_TRUE(pin2.GetComponent<ContentProbe>()->sawTarget);
}

// Santa and Gnome are two uses of one prefab. Santa overrides some values and adds a child, while
// Gnome stays close to the prefab, so each changed value on Santa has a counterpart on Gnome:
// count is 2 against 1, and Face's label is "sad face" against "face".
TEST_F(InstantiateTest, PrefabUseAppliesOverridesSetAndChildren) {
    SceneObject& root = Instantiate(engine, library.Template("Levels/level1"));
    SceneObject& santa = Child(root, "Santa");
    EXPECT_EQ(santa.Tag(), "Player") << "kept from the prefab";
    EXPECT_EQ(santa.Layer(), 3);
    EXPECT_EQ(santa.LocalPosition(), Vec2(5, 0)) << "the use's own position";
    // Sack is the use's own child and comes after the children from the prefab.
    EXPECT_EQ(ChildNames(santa), (std::vector<std::string>{"Face", "Hat", "Sack"}));
    EXPECT_EQ(Child(santa, "Face").LocalPosition(), Vec2(0, 0.5f));
    EXPECT_EQ(santa.GetComponent<ContentProbe>()->count, 2);
    EXPECT_EQ(santa.GetComponent<ContentProbe>()->label, "gnome");
    EXPECT_EQ(Child(santa, "Face").GetComponent<ContentProbe>()->label, "sad face");
    EXPECT_FALSE(Child(santa, "Hat").GetComponent<ContentMark>()->Enabled());

    SceneObject& gnome = Child(root, "Gnome");
    EXPECT_EQ(gnome.LocalPosition(), Vec2(-5, 0));
    EXPECT_EQ(gnome.GetComponent<ContentProbe>()->count, 1);
    EXPECT_EQ(Child(gnome, "Face").GetComponent<ContentProbe>()->label, "face");
    EXPECT_TRUE(Child(gnome, "Hat").GetComponent<ContentMark>()->Enabled());
    // Read after both uses were instantiated: Santa's count of 2 must not have been written back
    // into the shared description.
    EXPECT_EQ(library.Prefab("Gnome").components[0].Find("count")->value, 1)
        << "the prefab itself is untouched";

    // This reference leaves the prefab copy: it sits on Santa's Face but points at Gnome, Santa's
    // sibling. That works only if the path is resolved from the level's root and not from Santa.
    EXPECT_EQ(Child(santa, "Face").GetComponent<ContentProbe>()->peer.Get(),
              gnome.GetComponent<ContentProbe>())
        << "a path given in \"set\" starts where the using file's paths start";
    EXPECT_FALSE(Child(gnome, "Face").GetComponent<ContentProbe>()->peer);

    // A prefab's own references stay inside each copy.
    for (SceneObject* use : {&santa, &gnome}) {
        EXPECT_EQ(use->GetComponent<ContentProbe>()->target.Get(), &Child(*use, "Face"));
        EXPECT_EQ(use->GetComponent<ContentProbe>()->peer.Get(),
                  Child(*use, "Face").GetComponent<ContentProbe>());
        // Here the reference points upward, from the child to the root of its own copy. If prefab
        // paths were resolved from the level instead, both copies would end up with the same
        // targets.
        EXPECT_EQ(Child(*use, "Face").GetComponent<ContentProbe>()->target.Get(), use);
    }
}

TEST_F(InstantiateTest, MacrosExpandTheSameWayOnEveryLoad) {
    SceneObject& first = Instantiate(engine, library.Template("Levels/level1"));
    // A second library makes its own description of the level, so equal positions show that
    // expanding the macro is repeatable, not just that one expanded result was used twice.
    ContentLibrary another(test::FixtureContent());
    SceneObject& second = Instantiate(engine, another.Template("Levels/level1"));

    SceneObject& lava = Child(first, "Lava");
    // A full row has 2 / 0.5 + 1 = 5 places and the height gives 1 / 0.5 + 1 = 3 rows; the middle
    // row holds 4, which makes 5 + 4 + 5 = 14. The assert comes first because a different count
    // would make the comparison by index meaningless.
    ASSERT_EQ(lava.ChildCount(), 14u) << "rows of 5, 4 and 5 blobs over 2 x 1 at step 0.5";
    for (size_t i = 0; i < lava.ChildCount(); ++i) {
        EXPECT_EQ(lava.Child(i).Name(), "Blob");
        EXPECT_EQ(lava.Child(i).LocalScale(), Vec2(0.5f, 0.5f)) << "the rest is the prefab's";
        EXPECT_EQ(lava.Child(i).LocalPosition(), Child(second, "Lava").Child(i).LocalPosition());
    }
    SceneObject& fence = Child(first, "Fence");
    ASSERT_EQ(fence.ChildCount(), 3u);
    // Fence posts stand 2 apart on x with a constant y of -1, so their order along the line is
    // also their child order.
    EXPECT_EQ(fence.Child(0).LocalPosition(), Vec2(0, -1));
    EXPECT_EQ(fence.Child(1).LocalPosition(), Vec2(2, -1));
    EXPECT_EQ(fence.Child(2).LocalPosition(), Vec2(4, -1));
}

// Both trees come from the same description and share a parent and a name. Paths are therefore
// looked up from a or b, since "level1" under Holder would not tell them apart. Changing a
// position and a label in one tree must leave the other as the description has it.
TEST_F(InstantiateTest, TwoInstancesAreIndependentTrees) {
    const ObjectDesc& level = library.Template("Levels/level1");
    SceneObject& holder = engine.CreateObject("Holder");
    SceneObject& a = Instantiate(engine, level, &holder);
    SceneObject& b = Instantiate(engine, level, &holder);
    ASSERT_NE(&a, &b);
    EXPECT_EQ(a.Parent(), &holder);
    EXPECT_EQ(ChildNames(holder), (std::vector<std::string>{"level1", "level1"}));
    EXPECT_EQ(b.GetComponent<ContentProbe>()->target.Get(), &Child(b, "Pins/Pin2"));
    EXPECT_EQ(a.GetComponent<ContentProbe>()->target.Get(), &Child(a, "Pins/Pin2"));

    Child(a, "Pins/Pin1").SetLocalPosition({9, 9});
    a.GetComponent<ContentProbe>()->label = "changed";
    EXPECT_EQ(Child(b, "Pins/Pin1").LocalPosition(), Vec2(0, 0));
    EXPECT_EQ(b.GetComponent<ContentProbe>()->label, "root");
}

// Being inactive through a parent delays OnCreate just as the object's own flag does. The root's
// own flag stays true throughout, so waking the holder is enough to start creation, and the
// references set at instantiation are still there by then.
TEST_F(InstantiateTest, UnderAnInactiveParentNothingIsCreatedUntilItWakes) {
    SceneObject& holder = engine.CreateObject("Holder");
    holder.SetActive(false);
    SceneObject& root = Instantiate(engine, library.Template("Levels/level1"), &holder);
    EXPECT_TRUE(CreatedLog().empty());
    EXPECT_TRUE(root.ActiveSelf());
    holder.SetActive(true);
    ASSERT_FALSE(CreatedLog().empty());
    // The path already includes Holder, so the tree was attached to its parent before OnCreate
    // ran.
    EXPECT_EQ(CreatedLog().front(), "Holder/level1:root");
    EXPECT_TRUE(root.GetComponent<ContentProbe>()->sawTarget);
}

// Home has three roots, and its references cross between them in both directions: Next points at
// Camera and Camera points back. Resolving root by root would leave the first of these empty, as
// Camera comes after Canvas in the scene.
TEST_F(InstantiateTest, SceneResolvesPathsFromItsRootsAcrossRoots) {
    InstantiateScene(engine, library.Scene("Home"));
    ASSERT_EQ(engine.Roots().size(), 3u);
    SceneObject* next = engine.Find("Next");
    SceneObject* camera = engine.Find("Camera");
    ASSERT_TRUE(next && camera);
    EXPECT_EQ(camera->Tag(), "MainCamera");
    const auto& probe = *next->GetComponent<ContentProbe>();
    EXPECT_EQ(probe.target.Get(), camera);
    EXPECT_TRUE(probe.sawTarget) << "a later root is complete before any OnCreate";
    // The component refers to itself, which a path from the scene's roots can express as well.
    EXPECT_EQ(probe.peer.Get(), &probe);
    EXPECT_EQ(camera->GetComponent<ContentProbe>()->target.Get(), next);
    EXPECT_EQ(CreatedLog(), (std::vector<std::string>{"Music:music", "Canvas/GamePass/Next:next",
                                                      "Camera:camera"}));
}

TEST_F(InstantiateTest, KeptObjectSurvivesASceneLoad) {
    InstallSceneFactory(engine, library);
    engine.LoadScene("Home");
    // LoadScene only asks for the load; the scene is swapped during the next frame, so a Tick has
    // to follow before anything can be found.
    engine.Tick();
    EXPECT_EQ(engine.ActiveSceneName(), "Home");
    SceneObject* music = engine.Find("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->KeptAcrossLoads());
    // Handles rather than plain pointers, because they can be asked after the load whether their
    // object still exists. Canvas is expected to be freed, and a raw pointer to it would dangle.
    const Handle<SceneObject> musicHandle(music);
    const Handle<SceneObject> canvas(engine.Find("Canvas"));
    ASSERT_TRUE(canvas);

    engine.LoadScene("Other");
    engine.Tick();
    EXPECT_EQ(engine.ActiveSceneName(), "Other");
    EXPECT_EQ(musicHandle.Get(), music) << "the kept object is the same object";
    EXPECT_FALSE(canvas) << "the rest of Home is freed";
    EXPECT_NE(engine.Find("Board"), nullptr);
    // The kept Music counts as a root beside what Other brings.
    EXPECT_EQ(engine.Roots().size(), 2u);
}

TEST_F(InstantiateTest, AFailingReferenceLeavesNothingAlive) {
    // Descriptions read from files are checked first; one made by hand can still be wrong.
    const TypeInfo* probeType = TypeRegistry::Get().Find("ContentProbe");
    ObjectDesc desc;
    desc.name = "Broken";
    desc.components.push_back({probeType, true, {{probeType->FindField("target"), "Nowhere", 0}}});
    // The child has nothing wrong with it. It is there to show that the failure on its parent also
    // keeps its OnCreate from running and removes it with the rest.
    desc.children.push_back(ObjectDesc{});
    desc.children[0].name = "Child";
    desc.children[0].components.push_back({probeType, true, {}});
    try {
        Instantiate(engine, desc);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), R"(object "Broken", component ContentProbe, field "target": )"
                               R"(found "Nowhere", expected a path to an object of the file)");
    }
    EXPECT_TRUE(CreatedLog().empty());
    int live = 0;
    engine.ForEachObject([&](SceneObject&) { ++live; });
    // Counted without a Tick in between, so the half-made tree must be gone by the time the error
    // reaches the caller, not at the end of a frame.
    EXPECT_EQ(live, 0);
}

} // namespace
} // namespace gp
