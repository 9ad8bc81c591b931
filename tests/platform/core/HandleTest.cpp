/*
 * Checks what a handle gives while its object lives, after the object is freed, and when it never
 * pointed at anything. Get and the bool test report an empty handle quietly, while reaching
 * through one throws EmptyHandleError. Destroying an object only marks it: handles keep working
 * until the end of that frame, so the tests tick the engine before expecting them to be empty.
 */
#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace gp {
namespace {

using HandleTest = coretest::CoreTest;

TEST_F(HandleTest, AnEmptyHandleThrowsWhenReachedThrough) {
    const Handle<SceneObject> never;
    EXPECT_EQ(never.Get(), nullptr);
    EXPECT_FALSE(never);
    EXPECT_TRUE(never == nullptr);
    // The handle is const here, so these checks cover reaching through a const handle too.
    EXPECT_THROW(never->Name(), EmptyHandleError);
    EXPECT_THROW(*never, EmptyHandleError);
    EXPECT_THROW(Handle<Component>(nullptr)->Enabled(), EmptyHandleError);
}

TEST_F(HandleTest, HandlesToAFreedObjectAndItsComponentsReadEmpty) {
    SceneObject& santa = engine.CreateObject("Santa");
    SceneObject& hat = engine.CreateObject("Hat", &santa);
    coretest::Probe& probe = AddProbe(santa);
    const Handle<SceneObject> santaHandle = santa.Self();
    const Handle<SceneObject> hatHandle = hat.Self();
    const Handle<coretest::Probe> probeHandle = &probe;
    // Converting to a handle of the base type must keep following the same component; it is
    // checked again below, once the component is gone.
    const Handle<Component> asComponent = probeHandle;
    EXPECT_TRUE(asComponent == probe.Self());

    santa.Destroy();
    EXPECT_EQ(santaHandle.Get(), &santa) << "a destroyed object stays until the frame ends";
    EXPECT_EQ(probeHandle.Get(), &probe);
    // Only santa was destroyed, but its child hat and its probe are freed along with it at the end
    // of this frame.
    engine.Tick();

    EXPECT_FALSE(santaHandle);
    EXPECT_FALSE(hatHandle);
    EXPECT_FALSE(probeHandle);
    EXPECT_FALSE(asComponent);
    EXPECT_THROW(santaHandle->Name(), EmptyHandleError);
    EXPECT_THROW(hatHandle->Path(), EmptyHandleError);
    EXPECT_THROW(probeHandle->Enabled(), EmptyHandleError);
    EXPECT_THROW(asComponent->Object(), EmptyHandleError);
}

TEST_F(HandleTest, AnInactiveObjectsHandleIsNotEmpty) {
    SceneObject& pin = engine.CreateObject("Pin");
    coretest::Probe& probe = AddProbe(pin);
    const Handle<SceneObject> pinHandle = pin.Self();
    const Handle<Component> probeHandle = probe.Self();
    // Inactive is not the same as destroyed: the handles have to stay usable however many frames
    // pass.
    pin.SetActive(false);
    engine.RunFrames(2);

    ASSERT_TRUE(pinHandle);
    EXPECT_EQ(pinHandle->Name(), "Pin");
    ASSERT_TRUE(probeHandle);
    EXPECT_EQ(&probeHandle->Object(), &pin);
}

TEST_F(HandleTest, ReachingThroughAnEmptyHandleInAnUpdateIsLoggedAndTheGameGoesOn) {
    Handle<SceneObject> target = engine.CreateObject("Target").Self();
    int reached = 0;
    MakeProbe("Reader").on["Update"] = [&] {
        // Throws once the target is freed, so the counter below it counts only the updates that
        // got through.
        target->Name();
        ++reached;
    };
    MakeProbe("After");
    engine.Tick();
    EXPECT_EQ(reached, 1);

    target->Destroy();
    // The first of these frames still finds the target and frees it at its end; the second meets
    // the empty handle. That gives two successful reads and one logged error over three frames.
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(reached, 2) << "the update of the destroy's frame still reaches it";
    const auto errors = trace.Messages("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Reader"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("OnUpdate"), std::string::npos) << errors[0];
    // Two probes over three frames make six. The probe journals a call before running its action,
    // so the failing update is counted, and After still got its turn behind it.
    EXPECT_EQ(coretest::Calls(journal, "Update").size(), 6u) << "every update still ran";
}

} // namespace
} // namespace gp
