/*
 * Checks when and in what order a component's calls run while objects are activated, moved in the
 * tree, kept across loads, freed or told to quit. Probes on scene objects log entries such as
 * "Elf.Create" to a shared journal, which the tests compare with exact lists. TakeJournal hands
 * over what has gathered and leaves the journal empty, so an expectation covers only the steps
 * since the last take. Create, Enable and Disable come from inside the call that changes the
 * state, while Start and Update need a Tick. A function stored in a probe's `on` map runs inside
 * the named call, which lets a test spawn, keep or throw at that exact moment.
 */
#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace gp {
namespace {

using coretest::Calls;
using LifecycleTest = coretest::CoreTest;
using Journal = std::vector<std::string>;

// No Tick is made here, so the entries can only come from inside AddProbe and SetActive.
TEST_F(LifecycleTest, CreateAndEnableRunInsideTheCallThatAddsOrActivates) {
    SceneObject& elf = engine.CreateObject("Elf");
    coretest::Probe& probe = AddProbe(elf);
    EXPECT_EQ(TakeJournal(), (Journal{"Elf.Create", "Elf.Enable"}));
    EXPECT_TRUE(probe.IsActiveAndEnabled());

    elf.SetActive(false);
    EXPECT_EQ(TakeJournal(), (Journal{"Elf.Disable"}));
    EXPECT_FALSE(probe.IsActiveAndEnabled());

    elf.SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"Elf.Enable"})) << "create runs once only";
    elf.SetActive(true);
    EXPECT_TRUE(TakeJournal().empty()) << "activating an active object changes nothing";
}

TEST_F(LifecycleTest, AnInactiveObjectsComponentsWaitForActivation) {
    SceneObject& sack = engine.CreateObject("Sack");
    SceneObject& gift = engine.CreateObject("Gift", &sack);
    sack.SetActive(false);
    AddProbe(sack);
    AddProbe(gift);
    engine.RunFrames(3);
    EXPECT_TRUE(TakeJournal().empty()) << "no create, start or update while inactive";

    sack.SetActive(true);
    // Activation goes object by object: the parent gets both Create and Enable before its child
    // gets Create.
    EXPECT_EQ(TakeJournal(), (Journal{"Sack.Create", "Sack.Enable", "Gift.Create", "Gift.Enable"}));
    engine.Tick();
    // A frame goes phase by phase instead: the starts of the whole scene come before the first
    // update.
    EXPECT_EQ(TakeJournal(), (Journal{"Sack.Start", "Gift.Start", "Sack.Update", "Gift.Update"}));

    // The rounds leave Disable and Enable entries in the journal, so the checks below filter for
    // Create and Start, which must not run again.
    for (int round = 0; round < 3; ++round) {
        sack.SetActive(false);
        sack.SetActive(true);
    }
    engine.Tick();
    EXPECT_TRUE(Calls(journal, "Create").empty());
    EXPECT_TRUE(Calls(journal, "Start").empty());
}

TEST_F(LifecycleTest, DeactivationDisablesTheObjectAndTheChildrenThatFollowIt) {
    SceneObject& panel = engine.CreateObject("Panel");
    SceneObject& button = engine.CreateObject("Button", &panel);
    SceneObject& badge = engine.CreateObject("Badge", &panel);
    AddProbe(panel);
    AddProbe(button);
    AddProbe(badge);
    // Badge is off by its own switch before the panel goes off, so it must be missing from both
    // the Disable and the Enable list below.
    badge.SetActive(false);
    TakeJournal();

    panel.SetActive(false);
    EXPECT_EQ(TakeJournal(), (Journal{"Panel.Disable", "Button.Disable"}));
    engine.Tick();
    EXPECT_TRUE(TakeJournal().empty()) << "no updates below an inactive parent";

    panel.SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"Panel.Enable", "Button.Enable"}))
        << "a child switched off itself stays off";

    SceneObject& shelf = engine.CreateObject("Shelf");
    shelf.SetActive(false);
    // Button's own switch stays on from here to the end; only its ancestors change, so SetParent
    // alone has to cause the Disable and later the Enable.
    button.SetParent(&shelf);
    EXPECT_EQ(TakeJournal(), (Journal{"Button.Disable"})) << "moved under an inactive parent";
    button.SetParent(nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"Button.Enable"}));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateInSceneOrder) {
    // Made out of scene order: the scene reads First, Inner, Second.
    SceneObject& first = engine.CreateObject("First");
    SceneObject& second = engine.CreateObject("Second");
    SceneObject& inner = engine.CreateObject("Inner", &first);
    // Probes are added in the order Second, Inner, First, and the objects were made First, Second,
    // Inner. Neither order matches the expected one, so only a walk of the tree, parent before
    // child before next root, can pass.
    AddProbe(second);
    AddProbe(inner);
    AddProbe(first);
    TakeJournal();

    engine.Tick();
    EXPECT_EQ(TakeJournal(), (Journal{"First.Start", "Inner.Start", "Second.Start", "First.Update",
                                      "Inner.Update", "Second.Update"}));
    engine.Tick();
    EXPECT_EQ(TakeJournal(), (Journal{"First.Update", "Inner.Update", "Second.Update"}));
}

TEST_F(LifecycleTest, AnObjectThatKeepsItselfStartsInItsPlaceInTheScene) {
    // As the loader makes a scene: each root is held inactive, then woken in file order.
    std::vector<SceneObject*> roots;
    for (const char* name : {"Camera", "Ads", "Canvas"}) {
        roots.push_back(&engine.CreateObject(name));
        roots.back()->SetActive(false);
        AddProbe(*roots.back());
    }
    // The hook must be in place before the wake-up loop, because Create runs inside
    // SetActive(true). Ads then becomes a kept root halfway through the wake-up, before any Start,
    // and must still start between Camera and Canvas although kept roots come last for updates.
    coretest::Probe& ads = *roots[1]->GetComponent<coretest::Probe>();
    ads.on["Create"] = [&ads] { ads.Object().KeepAcrossLoads(); };
    for (SceneObject* root : roots)
        root->SetActive(true);

    engine.Tick();
    EXPECT_EQ(Calls(journal, "Start"), (Journal{"Camera.Start", "Ads.Start", "Canvas.Start"}));
}

TEST_F(LifecycleTest, AComponentAddedDuringAFrameStartsInTheNextOne) {
    // Captured by reference and set on the first Update, so the second frame does not spawn
    // another object.
    bool added = false;
    MakeProbe("Spawner").on["Update"] = [&] {
        if (!added)
            MakeProbe("Spawned");
        added = true;
    };
    TakeJournal();
    engine.Tick();
    EXPECT_EQ(TakeJournal(),
              (Journal{"Spawner.Start", "Spawner.Update", "Spawned.Create", "Spawned.Enable"}));
    engine.Tick();
    // The newcomer's Start comes ahead of the older Spawner's Update, because starts are run
    // before updates in a frame.
    EXPECT_EQ(TakeJournal(), (Journal{"Spawned.Start", "Spawner.Update", "Spawned.Update"}));
}

TEST_F(LifecycleTest, UpdatesFollowTheSceneOrderAsTheTreeChanges) {
    SceneObject& a = engine.CreateObject("A");
    SceneObject& b = engine.CreateObject("B", &a);
    SceneObject& c = engine.CreateObject("C");
    for (SceneObject* object : {&a, &b, &c})
        AddProbe(*object);
    engine.Tick();
    TakeJournal();
    // Runs one frame and keeps only its Update entries, so the Start, Disable or Destroy calls
    // that the tree changes cause do not disturb the comparison.
    const auto frame = [&] {
        engine.Tick();
        return Calls(TakeJournal(), "Update");
    };
    EXPECT_EQ(frame(), (Journal{"A.Update", "B.Update", "C.Update"}));
    b.SetParent(nullptr);
    EXPECT_EQ(frame(), (Journal{"A.Update", "C.Update", "B.Update"})) << "a new root comes last";
    a.KeepAcrossLoads();
    EXPECT_EQ(frame(), (Journal{"C.Update", "B.Update", "A.Update"})) << "kept roots come last";
    // Destroy is asked for between frames, and C gets no Update in the very next one.
    c.Destroy();
    EXPECT_EQ(frame(), (Journal{"B.Update", "A.Update"}));
    // D is the newest object but a child of B, so it updates right after B and ahead of the kept
    // root A.
    MakeProbe("D", &b);
    EXPECT_EQ(frame(), (Journal{"B.Update", "D.Update", "A.Update"}));
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoCallsUntilEnabled) {
    SceneObject& kid = engine.CreateObject("Kid");
    // The object is inactive while the probe is added, which leaves time to disable the probe
    // before Create. On an active object AddProbe would run Create and Enable at once.
    kid.SetActive(false);
    coretest::Probe& probe = AddProbe(kid);
    probe.SetEnabled(false);
    kid.SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"Kid.Create"})) << "created, but not enabled";
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    engine.RunFrames(2);
    EXPECT_TRUE(TakeJournal().empty()) << "no start and no update while disabled";

    probe.SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Journal{"Kid.Enable"}));
    // Start was still owed from the frames spent disabled, so it runs now, ahead of the first
    // Update.
    engine.Tick();
    EXPECT_EQ(TakeJournal(), (Journal{"Kid.Start", "Kid.Update"}));

    probe.SetEnabled(false);
    EXPECT_EQ(TakeJournal(), (Journal{"Kid.Disable"}));
    EXPECT_TRUE(kid.ActiveInHierarchy()) << "the object stays active";
    kid.SetActive(false);
    kid.SetActive(true);
    engine.Tick();
    EXPECT_TRUE(TakeJournal().empty()) << "a disabled component stays off when its object returns";
}

TEST_F(LifecycleTest, FreeingRunsDisableThenDestroy) {
    SceneObject& tree = engine.CreateObject("Tree");
    AddProbe(tree);
    MakeProbe("Star", &tree);
    // Off is made active and then switched off, so it has been created and is already disabled
    // when the tree is freed.
    coretest::Probe& off = MakeProbe("Off", &tree);
    off.Object().SetActive(false);
    SceneObject& never = engine.CreateObject("Never", &tree);
    // Switched off before its probe is added, so this probe never gets Create.
    never.SetActive(false);
    AddProbe(never);
    engine.Tick();
    TakeJournal();

    tree.Destroy();
    EXPECT_TRUE(TakeJournal().empty()) << "destroy waits for the end of the frame";
    engine.Tick();
    Journal freed = TakeJournal();
    // Tree and Star give a Disable and a Destroy each, Off only a Destroy, Never nothing: 2 + 2 +
    // 1 = 5. The count must hold before the iterators below step past the first two entries.
    ASSERT_EQ(freed.size(), 5u) << testing::PrintToString(freed)
                                << "an object never activated was never created, so it is not "
                                   "destroyed either";
    EXPECT_EQ(Journal(freed.begin(), freed.begin() + 2), (Journal{"Tree.Disable", "Star.Disable"}));
    // Only the set of Destroy calls is checked, not their order, so they are sorted first.
    std::sort(freed.begin() + 2, freed.end());
    EXPECT_EQ(Journal(freed.begin() + 2, freed.end()),
              (Journal{"Off.Destroy", "Star.Destroy", "Tree.Destroy"}));
}

TEST_F(LifecycleTest, QuitTellsTheActiveComponents) {
    MakeProbe("Awake");
    // One probe is silenced through its object and the next through its own switch; neither may
    // hear of the quit.
    MakeProbe("Sleeping").Object().SetActive(false);
    MakeProbe("Disabled").SetEnabled(false);
    TakeJournal();
    EXPECT_FALSE(engine.QuitRequested());

    engine.Quit();
    EXPECT_EQ(TakeJournal(), (Journal{"Awake.Quit"}));
    EXPECT_TRUE(engine.QuitRequested());
}

// A call that throws is logged as an error naming the call and the object; everything else
// goes on: the same component's next calls, the next component, the next frame.
class ThrowingCallTest : public coretest::CoreTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingCallTest, IsLoggedAndEndsOnlyThatCall) {
    // The parameter is both the hook's key and, after "On", the name looked for in the message:
    // "Start" is reported as "OnStart".
    const std::string call = GetParam();
    SceneObject& holder = engine.CreateObject("Holder");
    // Held inactive so that the hook is installed before Create and Enable run.
    holder.SetActive(false);
    MakeProbe("Thrower", &holder).on[call] = [] { throw std::runtime_error("sleigh out of fuel"); };
    MakeProbe("Next", &holder);
    holder.SetActive(true);
    engine.RunFrames(2);
    // Switching off and on makes Disable happen, so that its hook gets a chance to throw.
    holder.SetActive(false);
    holder.SetActive(true);
    engine.Tick();

    const auto errors = trace.Messages("error");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("On" + call), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Holder/Thrower"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("sleigh out of fuel"), std::string::npos) << errors[0];
    // Two frames and then one more, with two probes, give six updates whichever call throws. A
    // throwing Update is listed too, so its entry is logged before the hook runs.
    EXPECT_EQ(Calls(journal, "Update"), (Journal{"Thrower.Update", "Next.Update", "Thrower.Update",
                                                 "Next.Update", "Thrower.Update", "Next.Update"}));
    EXPECT_EQ(engine.GetTime().frameCount, 3);
}

// The test body has to reach each call named here, or no error is logged and the test fails.
INSTANTIATE_TEST_SUITE_P(LifecycleCalls, ThrowingCallTest,
                         ::testing::Values("Create", "Enable", "Start", "Update", "Disable"));

// A throw does not switch the component off: three frames give three errors, and two probes over
// three frames give six updates.
TEST_F(LifecycleTest, AThrowingUpdateIsLoggedEveryFrame) {
    MakeProbe("Broken").on["Update"] = [] { throw std::runtime_error("no snow"); };
    MakeProbe("Fine");
    engine.RunFrames(3);
    EXPECT_EQ(trace.Messages("error").size(), 3u);
    EXPECT_EQ(Calls(journal, "Update").size(), 6u);
}

} // namespace
} // namespace gp
