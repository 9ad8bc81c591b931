/*
 * Checks how the engine runs coroutine routines: in which frame a step happens, what ends a
 * routine, and when its frame is freed. A Runner component starts routines that write frame
 * numbers and notes into a Record, and each test compares that record after running the engine for
 * a known number of frames. The fixture puts one Runner below a parent object, so a routine can be
 * ended through its own object or the one above. The expected frame numbers rest on 60 frames to a
 * second.
 */
#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gp {
namespace {

using Frames = std::vector<long long>;

/// What one routine did: the frame of each step, its notes, and whether its frame was freed.
struct Record {
    Frames frames;
    std::vector<std::string> notes;
    int freed = 0;
};

/// Counts the freeing of the routine frame it lives in.
struct FreeCounter {
    // Refers into a Record that must outlive the routine, since the destructor writes to it.
    int& freed;
    // As a local of a coroutine, the counter is destroyed when the body returns, when an exception
    // leaves it, or when the frame is destroyed while suspended. Each of these adds 1.
    ~FreeCounter() { ++freed; }
};

// Turns the plain description of a wait into the object to co_await. The return type is deduced,
// so all three helpers must return the same type.
auto Pause(RoutineWait wait) {
    switch (wait.kind) {
    case RoutineWait::Kind::ScaledSeconds:
        return WaitSeconds(wait.seconds);
    case RoutineWait::Kind::RealSeconds:
        return WaitRealSeconds(wait.seconds);
    case RoutineWait::Kind::NextFrame:
        break;
    }
    return NextFrame();
}

RoutineWait Seconds(double s) {
    return {RoutineWait::Kind::ScaledSeconds, s};
}
RoutineWait RealSeconds(double s) {
    return {RoutineWait::Kind::RealSeconds, s};
}
constexpr RoutineWait kNextFrame{RoutineWait::Kind::NextFrame, 0.0};

/// Runs routines that write what they do into a record owned by the test.
class Runner : public Component {
public:
    explicit Runner(Record& record) : m_record(record) {}

    // Set by a test to run code in the middle of a frame, during the updates.
    std::function<void()> onUpdate;
    void OnUpdate() override {
        // A runner without a hook is normal, and calling an empty std::function would throw.
        if (onUpdate)
            onUpdate();
    }

    /// A step every `wait`, forever.
    Routine Loop(RoutineWait wait) {
        // The loop has no exit, so the counter fires when the suspended frame is destroyed from
        // outside.
        const FreeCounter counter{m_record.freed};
        for (;;) {
            Step();
            // The wait was passed by value, so it is kept in the coroutine frame and can still be
            // read on later passes.
            co_await Pause(wait);
        }
    }
    /// A step, the wait, a step.
    Routine Twice(RoutineWait wait) {
        const FreeCounter counter{m_record.freed};
        Step();
        co_await Pause(wait);
        Step();
    }
    /// Runs `act` in its first step, then notes how far it got.
    Routine ActThenWait(std::function<void()> act) {
        const FreeCounter counter{m_record.freed};
        Note("before");
        // Runs before the first wait, hence inside StartRoutine. The callable was passed by value
        // and lives in the coroutine frame.
        act();
        Note("after");
        co_await NextFrame();
        Note("resumed");
    }
    // Takes the given number of steps, one a frame, and throws in place of the next. FailAfter(1)
    // steps in frame 0 and throws in frame 1; FailAfter(0) throws inside the start call without a
    // step.
    Routine FailAfter(int waits) {
        const FreeCounter counter{m_record.freed};
        for (int i = 0; i < waits; ++i) {
            Step();
            co_await NextFrame();
        }
        throw std::runtime_error("the chimney is blocked");
    }

private:
    // The count is 0 until the engine has run a frame, so a step taken by an early start is
    // recorded as frame 0.
    void Step() { m_record.frames.push_back(GetEngine().GetTime().frameCount); }
    void Note(const char* what) { m_record.notes.push_back(what); }

    // Resumed routines write through this reference, so the record has to outlive the component.
    Record& m_record;
};

// The records are declared before the engine: the engine frees routine frames as it goes.
class RoutineTest : public ::testing::Test {
public:
    RoutineTest() {
        parent = &engine.CreateObject("Parent");
        // Sitting below Parent gives the object the path Parent/Runner, which the logging test
        // looks for.
        runner = &engine.CreateObject("Runner", parent).AddComponent<Runner>(record);
    }

    // Goes through the component, so it may be called just as long as the runner has not been
    // freed.
    SceneObject& Self() const { return runner->Object(); }

    coretest::TraceLog trace;
    Record record;
    Record other;
    Engine engine;
    // Public, like the rest of the fixture, because the EndCase lambdas are written outside the
    // class and act on parent and runner.
    SceneObject* parent = nullptr;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartCall) {
    runner->StartRoutine(runner->Loop(kNextFrame));
    // Checked before the engine has run a frame, so the step can have come from nowhere but
    // StartRoutine.
    EXPECT_EQ(record.frames, Frames{0});
    engine.RunFrames(3);
    EXPECT_EQ(record.frames, (Frames{0, 1, 2, 3})) << "one step a frame";
}

struct WaitCase {
    const char* name;
    RoutineWait wait;
    float timeScale;
    long long resumesAt; // the frame of the second step; 0: not within the run
};

class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesInTheFrameTheWaitEnds) {
    const WaitCase& c = GetParam();
    engine.SetTimeScale(c.timeScale);
    runner->StartRoutine(runner->Twice(c.wait));
    engine.RunFrames(120);
    // 0 can stand for no second step because even a wait of zero seconds resumes in frame 1 at the
    // earliest.
    const Frames expected = c.resumesAt ? Frames{0, c.resumesAt} : Frames{0};
    EXPECT_EQ(record.frames, expected);
    // A wait that outlasts the run leaves the routine suspended, so nothing has been counted yet.
    EXPECT_EQ(record.freed, c.resumesAt ? 1 : 0) << "a routine that ends is freed";
}

// At 60 frames a second, 0.5 scaled seconds take 30 frames at normal speed, 60 at half speed, and
// do not end at scale 0. Real seconds ignore the scale: 0.25 takes 15 frames even at double speed.
// The last argument makes each case's name part of its test name, so the names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(WaitCase{"NextFrame", kNextFrame, 1.0f, 1},
                      WaitCase{"NextFrameWhilePaused", kNextFrame, 0.0f, 1},
                      WaitCase{"ZeroSecondsYieldsAFrame", Seconds(0.0), 1.0f, 1},
                      WaitCase{"TenthOfASecond", Seconds(0.1), 1.0f, 6},
                      WaitCase{"HalfASecond", Seconds(0.5), 1.0f, 30},
                      WaitCase{"HalfASecondAtHalfSpeed", Seconds(0.5), 0.5f, 60},
                      WaitCase{"ScaledSecondsStandStillWhilePaused", Seconds(0.5), 0.0f, 0},
                      WaitCase{"RealSecondsRunWhilePaused", RealSeconds(0.5), 0.0f, 30},
                      WaitCase{"RealSecondsIgnoreTheScale", RealSeconds(0.25), 2.0f, 15}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, AScaledWaitHoldsThroughAPauseAndThenFinishes) {
    runner->StartRoutine(runner->Twice(Seconds(0.5)));
    // These 15 frames use up 0.25 of the 0.5 seconds. The 60 paused frames add nothing and the
    // rest takes 15 more: 15 + 60 + 15 = 90.
    engine.RunFrames(15);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(60);
    EXPECT_EQ(record.frames, Frames{0});
    engine.SetTimeScale(1.0f);
    engine.RunFrames(30);
    EXPECT_EQ(record.frames, (Frames{0, 90}));
}

TEST_F(RoutineTest, AWaitStartedInAnUpdateCountsFromThatFrame) {
    runner->onUpdate = [this] {
        // The hook runs in every frame, and without this check each one would start another
        // routine.
        if (engine.GetTime().frameCount != 1)
            return;
        runner->StartRoutine(runner->Twice(Seconds(0.5)));
        EXPECT_EQ(record.frames, Frames{1}) << "the first step ran inside the update";
    };
    engine.RunFrames(40);
    // Half a second is 30 frames, added to the starting frame 1.
    EXPECT_EQ(record.frames, (Frames{1, 31}));
}

struct EndCase {
    const char* name;
    // Ends the routine in one particular way, through the fixture's runner or parent.
    std::function<void(RoutineTest&)> end;
    bool comesBack; // the object is switched on again afterwards
};

class EndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

// The end comes from another component's update, which runs before routines resume.
TEST_P(EndTest, EndsTheRoutineAtItsNextWait) {
    const EndCase& c = GetParam();
    Runner& ender = engine.CreateObject("Ender").AddComponent<Runner>(other);
    runner->StartRoutine(runner->Loop(kNextFrame));
    engine.RunFrames(2);
    ASSERT_EQ(record.frames, (Frames{0, 1, 2}));

    ender.onUpdate = [&] {
        // Frame 3 would bring the fourth step, and the end comes earlier in that same frame.
        if (engine.GetTime().frameCount == 3)
            c.end(*this);
    };
    engine.RunFrames(3);
    EXPECT_EQ(record.frames, (Frames{0, 1, 2})) << "no step in the frame of the end or after";
    EXPECT_EQ(record.freed, 1) << "the routine's frame is freed";

    // Destroyed objects have been freed by now, and Self() would reach through a dead runner, so
    // those cases skip this part. Otherwise either object may be the one that was switched off, so
    // both are switched on.
    if (c.comesBack) {
        Self().SetActive(true);
        parent->SetActive(true);
        engine.RunFrames(3);
        EXPECT_EQ(record.frames, (Frames{0, 1, 2})) << "coming back does not resume it";
    }
}

// Stopped leaves the object active, so it has nothing to switch back on.
INSTANTIATE_TEST_SUITE_P(
    Ends, EndTest,
    ::testing::Values(
        EndCase{"Deactivated", [](RoutineTest& test) { test.runner->Object().SetActive(false); },
                true},
        EndCase{"ParentDeactivated", [](RoutineTest& test) { test.parent->SetActive(false); },
                true},
        EndCase{"Destroyed", [](RoutineTest& test) { test.runner->Object().Destroy(); }, false},
        EndCase{"ParentDestroyed", [](RoutineTest& test) { test.parent->Destroy(); }, false},
        EndCase{"Stopped", [](RoutineTest& test) { test.runner->StopAllRoutines(); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, AnotherComponentsRoutinesGoOnWhenOneObjectIsSwitchedOff) {
    // Writes to a record of its own, so the steps of the two runners cannot be mixed up.
    Runner& elsewhere = engine.CreateObject("Elsewhere").AddComponent<Runner>(other);
    runner->StartRoutine(runner->Loop(kNextFrame));
    elsewhere.StartRoutine(elsewhere.Loop(kNextFrame));
    Self().SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(record.frames, Frames{0});
    EXPECT_EQ(other.frames, (Frames{0, 1, 2}));
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedObjectRunsNothing) {
    parent->SetActive(false);
    // Loop creates the coroutine, but its body has not begun when the start is refused, so not
    // even the first step is recorded.
    runner->StartRoutine(runner->Loop(kNextFrame));
    EXPECT_TRUE(record.frames.empty());
    parent->SetActive(true);
    engine.RunFrames(2);
    EXPECT_TRUE(record.frames.empty()) << "activation does not start it late";

    Self().Destroy();
    // No frame is run between Destroy and this call. Objects are freed at the end of a frame, so
    // the runner is still there to be called.
    runner->StartRoutine(runner->Loop(kNextFrame));
    EXPECT_TRUE(record.frames.empty());
}

struct SelfEndCase {
    const char* name;
    std::function<void(SceneObject&)> act;
    bool comesBack;
};

class SelfEndTest : public RoutineTest, public ::testing::WithParamInterface<SelfEndCase> {};

TEST_P(SelfEndTest, ARoutineEndingItsOwnObjectFinishesTheStepAndGoesNoFurther) {
    const SelfEndCase& c = GetParam();
    // The action runs inside this call, while the routine is still executing. Its frame must
    // therefore survive the end of its object until the next wait, or "after" could not be noted.
    runner->StartRoutine(runner->ActThenWait([this, &c] { c.act(Self()); }));
    EXPECT_EQ(record.notes, (std::vector<std::string>{"before", "after"}));
    engine.RunFrames(2);
    if (c.comesBack) {
        Self().SetActive(true);
        engine.RunFrames(2);
    }
    EXPECT_EQ(record.notes, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(record.freed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    SelfEnds, SelfEndTest,
    ::testing::Values(SelfEndCase{"Deactivates", [](SceneObject& o) { o.SetActive(false); }, true},
                      SelfEndCase{"Destroys", [](SceneObject& o) { o.Destroy(); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    Runner& steady = engine.CreateObject("Steady").AddComponent<Runner>(other);
    steady.StartRoutine(steady.Loop(kNextFrame));
    runner->StartRoutine(runner->FailAfter(1));
    engine.RunFrames(4);

    EXPECT_EQ(record.frames, Frames{0});
    EXPECT_EQ(record.freed, 1);
    const auto errors = trace.Messages("error");
    ASSERT_EQ(errors.size(), 1u);
    // The wording is left open, but the message must say that a routine failed, give the path of
    // its object and carry the exception's text.
    EXPECT_NE(errors[0].find("routine"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Parent/Runner"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the chimney is blocked"), std::string::npos) << errors[0];
    EXPECT_EQ(other.frames, (Frames{0, 1, 2, 3, 4})) << "other routines go on";
}

TEST_F(RoutineTest, AFailureInTheFirstStepIsLoggedInsideTheStartCall) {
    // The exception must not leave StartRoutine, where it would cut the test short.
    runner->StartRoutine(runner->FailAfter(0));
    EXPECT_EQ(trace.Messages("error").size(), 1u);
    EXPECT_EQ(record.freed, 1);
    engine.RunFrames(2);
    // Still one message: the failed routine is not run again.
    EXPECT_EQ(trace.Messages("error").size(), 1u);
}

} // namespace
} // namespace gp
