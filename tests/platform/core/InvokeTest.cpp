/*
 * Checks delayed calls made by method name: when they run, in which order, and what cancels them.
 * Invoke looks the name up among the methods registered for the component's type, and the engine
 * makes the call in the first frame whose game time reaches the due time. Each called method
 * writes its name and the frame number into the journal, so one comparison covers both order and
 * timing. At normal speed a delay of d seconds ends in frame 60 * d, rounded up.
 */
#include "CoreTestKit.h"

#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gp {
namespace {

using Journal = std::vector<std::string>;

/// Writes "Method@frame" into the journal for each of its methods that is called.
class DelayedCallProbe : public Component {
public:
    Journal* journal = nullptr;
    // Lets a test act during the update stage, which comes before the delayed calls of the same
    // frame.
    std::function<void()> onUpdate;
    void OnUpdate() override {
        if (onUpdate)
            onUpdate();
    }

    void Ring() { Note("Ring"); }
    void Knock() { Note("Knock"); }
    void Chime() { Note("Chime"); }
    void Fail() {
        // Noted before throwing, so the journal shows that the call was made even though it
        // failed.
        Note("Fail");
        throw std::runtime_error("the bell cracked");
    }

private:
    void Note(const char* method) {
        journal->push_back(std::string(method) + "@" +
                           std::to_string(GetEngine().GetTime().frameCount));
    }
};

// The strings are what Invoke searches for; a method left out here could not be called by name.
GIFTPIN_COMPONENT(DelayedCallProbe) {
    type.Method("Ring", &DelayedCallProbe::Ring)
        .Method("Knock", &DelayedCallProbe::Knock)
        .Method("Chime", &DelayedCallProbe::Chime)
        .Method("Fail", &DelayedCallProbe::Fail);
}

class InvokeTest : public coretest::CoreTest {
protected:
    // The journal has to be set before any frame runs, because Note writes through the pointer
    // without checking it.
    DelayedCallProbe& Make(const std::string& name, SceneObject* parent = nullptr) {
        DelayedCallProbe& probe =
            engine.CreateObject(name, parent).AddComponent<DelayedCallProbe>();
        probe.journal = &journal;
        return probe;
    }
};

struct DelayCase {
    const char* name;
    double delay;
    float timeScale;
    const char* runs; // "Ring@frame", or "" for not within two seconds
};

class DelayTest : public InvokeTest, public ::testing::WithParamInterface<DelayCase> {};

// Delays are measured in game time: 0.1 s ends in frame 6 at normal speed, while 0.5 s at half
// speed takes 60 frames instead of 30. A delay of zero does not run inside Invoke but in the next
// frame.
TEST_P(DelayTest, RunsInTheFrameTheScaledDelayEnds) {
    const DelayCase& c = GetParam();
    engine.SetTimeScale(c.timeScale);
    Make("Bell").Invoke("Ring", c.delay);
    engine.RunFrames(120);
    // A case that expects no call is compared with an empty journal, not with one holding an empty
    // entry.
    EXPECT_EQ(journal, *c.runs ? Journal{c.runs} : Journal{});
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelayCase{"NoDelay", 0.0, 1.0f, "Ring@1"},
                                           DelayCase{"TenthOfASecond", 0.1, 1.0f, "Ring@6"},
                                           DelayCase{"HalfASecond", 0.5, 1.0f, "Ring@30"},
                                           DelayCase{"OneSecond", 1.0, 1.0f, "Ring@60"},
                                           DelayCase{"HalfSpeed", 0.5, 0.5f, "Ring@60"},
                                           DelayCase{"Paused", 0.5, 0.0f, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(InvokeTest, DueCallsRunInDueOrderThenInTheOrderAsked) {
    DelayedCallProbe& bell = Make("Bell");
    DelayedCallProbe& door = Make("Door");
    bell.Invoke("Knock", 0.05);
    door.Invoke("Ring", 0.04);
    bell.Invoke("Chime", 0.04);
    // Door now has two calls of the same method waiting. Both run, in frames 3 and 30, so a second
    // Invoke does not replace the first.
    door.Invoke("Ring", 0.5);
    engine.RunFrames(40);
    // 0.04 s and 0.05 s both end in frame 3; the earlier end still goes first.
    EXPECT_EQ(journal, (Journal{"Ring@3", "Chime@3", "Knock@3", "Ring@30"}));
}

TEST_F(InvokeTest, AScaledDelayHoldsThroughAPause) {
    Make("Bell").Invoke("Ring", 0.5);
    engine.RunFrames(15);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(60);
    EXPECT_TRUE(journal.empty());
    engine.SetTimeScale(1.0f);
    // Before the pause 15 frames have used 0.25 s of the delay, and the remaining 0.25 s takes 15
    // more after it: 15 + 60 + 15 = 90.
    engine.RunFrames(30);
    EXPECT_EQ(journal, Journal{"Ring@90"});
}

// Covers both ways of being inactive, through a parent and by the object's own flag. Neither
// cancels a waiting call, in contrast to destroying the object.
TEST_F(InvokeTest, StillRunsAfterTheObjectIsDeactivated) {
    SceneObject& box = engine.CreateObject("Box");
    DelayedCallProbe& inside = Make("Inside", &box);
    DelayedCallProbe& alone = Make("Alone");
    inside.Invoke("Ring", 0.1);
    alone.Invoke("Knock", 0.1);
    box.SetActive(false);
    alone.Object().SetActive(false);
    engine.RunFrames(10);
    EXPECT_EQ(journal, (Journal{"Ring@6", "Knock@6"}));
}

TEST_F(InvokeTest, DoesNotRunOnceTheComponentIsDestroyed) {
    DelayedCallProbe& early = Make("Early");
    DelayedCallProbe& sameFrame = Make("SameFrame");
    DelayedCallProbe& killer = Make("Killer");
    early.Invoke("Ring", 0.1);
    // Destroyed before the first frame, so its call is dropped long before it is due.
    early.Object().Destroy();
    sameFrame.Invoke("Knock", 0.1);
    // Updates run before delayed calls: a destroy in the due frame still cancels the call.
    killer.onUpdate = [&] {
        // Frame 6 is exactly when the 0.1 s call is due. The check also keeps this callback from
        // touching sameFrame in later frames, after it has been freed.
        if (engine.GetTime().frameCount == 6)
            sameFrame.Object().Destroy();
    };
    // Due at 0.2 s, in frame 12; it shows that delayed calls still work after the other two were
    // cancelled.
    killer.Invoke("Chime", 0.2);
    engine.RunFrames(20);
    EXPECT_EQ(journal, Journal{"Chime@12"});
}

TEST_F(InvokeTest, AnUnknownMethodIsLoggedAndNothingIsScheduled) {
    Make("Bell", &engine.CreateObject("Sleigh")).Invoke("Jingle", 0.1);
    // The plain base class has no registered methods, so even a name that exists on another type
    // is unknown here.
    engine.CreateObject("Plain").AddComponent<Component>().Invoke("Ring", 0.1);
    engine.RunFrames(10);

    const auto errors = trace.Messages("error");
    // Invoke does not throw for an unknown name. The error message has to lead to the culprit, so
    // it is checked for the method, the object's path and the type.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Jingle\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Sleigh/Bell"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("DelayedCallProbe"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Plain"), std::string::npos) << "an unregistered type has no methods";
    EXPECT_TRUE(trace.Of("invoke").empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(InvokeTest, SchedulingIsTraced) {
    engine.RunFrames(3);
    Make("Bell", &engine.CreateObject("Sleigh")).Invoke("Ring", 0.25);
    // Read without running another frame: the event is sent when the call is scheduled, and its
    // frame is the one of scheduling, 3, not the one in which the call is due.
    const auto events = trace.Of("invoke");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["object"], "Sleigh/Bell");
    EXPECT_EQ(events[0]["method"], "Ring");
    EXPECT_DOUBLE_EQ(events[0]["delay"].get<double>(), 0.25);
    EXPECT_EQ(events[0]["frame"], 3);
}

// Both calls are due in frame 6 and Fail was asked for first, so Ring can only appear if the
// exception is caught around each call and does not end the whole stage.
TEST_F(InvokeTest, AFailingCallIsLoggedAndTheNextDueCallRuns) {
    DelayedCallProbe& bell = Make("Bell");
    bell.Invoke("Fail", 0.1);
    bell.Invoke("Ring", 0.1);
    engine.RunFrames(10);
    EXPECT_EQ(journal, (Journal{"Fail@6", "Ring@6"}));
    const auto errors = trace.Messages("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Fail"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the bell cracked"), std::string::npos) << errors[0];
}

} // namespace
} // namespace gp
