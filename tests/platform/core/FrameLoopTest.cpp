/*
 * Pins down the order of work inside one engine frame and how game time, real time and fixed steps
 * advance. A system and some components write each stage into the journal inherited from CoreTest,
 * and the tests compare that journal or the number of steps. The arithmetic rests on two sizes: a
 * frame is 1/60 s of real time and a fixed step is 0.02 s of game time, so the time scale decides
 * how many steps fit into a run of frames.
 */
#include "CoreTestKit.h"

#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gp {
namespace {

using Journal = std::vector<std::string>;

/// Counts fixed steps and writes the frame's stages into the journal.
class StageSystem : public EngineSystem {
public:
    explicit StageSystem(Journal& journal) : m_journal(journal) {}

    int steps = 0;
    // Runs inside the fixed step, after the step is journalled, so a test can change the scene in
    // the middle of the physics stage.
    std::function<void()> onStep;

    void BeginFrame() override { m_journal.push_back("Begin"); }
    void FixedStep(float seconds) override {
        EXPECT_FLOAT_EQ(seconds, 0.02f);
        ++steps;
        m_journal.push_back("Fixed");
        if (onStep)
            onStep();
    }
    void EndFrame(double) override { m_journal.push_back("End"); }

private:
    Journal& m_journal;
};

/// Has a start, an update, a routine and a delayed call, each written into the journal.
class FrameLoopProbe : public Component {
public:
    Journal* journal = nullptr;
    std::function<void()> onUpdate;

    void OnStart() override { journal->push_back("Start"); }
    void OnUpdate() override {
        journal->push_back("Update");
        if (onUpdate)
            onUpdate();
    }
    void Ring() { journal->push_back("Invoke"); }
    // Never returns; it waits before each entry, so starting the routine writes nothing until a
    // frame resumes it.
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            journal->push_back("Routine");
        }
    }
};

/// Writes its object's freeing into the journal.
class FreeNote : public Component {
public:
    Journal* journal = nullptr;
    void OnDestroy() override { journal->push_back("Destroy"); }
};

// Invoke looks methods up by their registered name, so Ring has to be listed here, while the
// routine is started directly and needs no entry.
GIFTPIN_COMPONENT(FrameLoopProbe) {
    type.Method("Ring", &FrameLoopProbe::Ring);
}

class FrameLoopTest : public coretest::CoreTest {
protected:
    // The member stages is declared below but is already built when the constructor's body runs,
    // so it can be registered here.
    FrameLoopTest() { engine.AddSystem(stages); }

    StageSystem stages{journal};
};

TEST_F(FrameLoopTest, OneFrameRunsItsStagesInOrder) {
    // At scale 2 the first frame brings 2/60 = 0.033 s of game time, enough for one step of 0.02 s
    // but not for two. At scale 1 it would bring 0.017 s and "Fixed" would be missing.
    engine.SetTimeScale(2.0f); // two frames' worth of game time: one fixed step in frame 1
    engine.SetSceneFactory([this](Engine&, const std::string&) { journal.push_back("Scene"); });
    SceneObject& stage = engine.CreateObject("Stage");
    // Keeps the stage out of the clearing that the scene load in this same frame brings.
    stage.KeepAcrossLoads();
    FrameLoopProbe& probe = stage.AddComponent<FrameLoopProbe>();
    probe.journal = &journal;
    engine.CreateObject("Doomed").AddComponent<FreeNote>().journal = &journal;
    // Both requests are made during the update but take effect later in the frame, which is why
    // "Destroy" and "Scene" come after the delayed call and the routine.
    probe.onUpdate = [this] {
        engine.Find("Doomed")->Destroy();
        engine.LoadScene("Next");
    };
    probe.StartRoutine(probe.EveryFrame());
    probe.Invoke("Ring", 0.0);

    engine.Tick();
    EXPECT_EQ(journal, (Journal{"Begin", "Start", "Fixed", "Update", "Invoke", "Routine", "Destroy",
                                "Scene", "End"}));
}

TEST_F(FrameLoopTest, AComponentAddedByAPhysicsStepStartsBeforeThatFramesUpdates) {
    stages.onStep = [this] {
        // Without this check every further step would add another object of the same name.
        if (!engine.Find("Dropped"))
            MakeProbe("Dropped");
    };
    engine.Tick();
    ASSERT_EQ(stages.steps, 0) << "1/60 s is less than one step";
    TakeJournal();
    // Two frames add up to 0.033 s, so this one runs the first step. Create and Enable happen
    // right inside the step, and Start still comes before Update in the same frame.
    engine.Tick();
    EXPECT_EQ(TakeJournal(), (Journal{"Begin", "Fixed", "Dropped.Create", "Dropped.Enable",
                                      "Dropped.Start", "Dropped.Update", "End"}));
}

TEST_F(FrameLoopTest, FramesAreOneSixtiethOfASecond) {
    engine.Tick();
    // A reference into the engine, so the checks after RunFrames read the new values.
    const Time& time = engine.GetTime();
    EXPECT_EQ(time.frameCount, 1);
    EXPECT_DOUBLE_EQ(time.time, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(time.realTime, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(time.deltaTime, 1.0f / 60.0f);
    engine.RunFrames(59);
    EXPECT_EQ(time.frameCount, 60);
    EXPECT_NEAR(time.time, 1.0, 1e-9);
    EXPECT_NEAR(time.realTime, 1.0, 1e-9);
}

struct ScaleCase {
    float scale;
    int steps; // fixed steps in one second of frames
};

class TimeScaleTest : public FrameLoopTest, public ::testing::WithParamInterface<ScaleCase> {};

// One second of frames gives scale / 0.02 steps: 50 at normal speed, 25 at half, 100 at double and
// none at zero. The frame count and real time must not depend on the scale.
TEST_P(TimeScaleTest, ScalesGameTimeAndPhysicsButNotRealTime) {
    const ScaleCase& c = GetParam();
    engine.SetTimeScale(c.scale);
    engine.RunFrames(60);
    const Time& time = engine.GetTime();
    EXPECT_EQ(stages.steps, c.steps);
    EXPECT_NEAR(time.time, c.scale, 1e-9);
    EXPECT_FLOAT_EQ(time.deltaTime, c.scale / 60.0f);
    EXPECT_NEAR(time.realTime, 1.0, 1e-9);
    EXPECT_EQ(time.frameCount, 60);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 50}, ScaleCase{0.5f, 25},
                                           ScaleCase{2.0f, 100}, ScaleCase{0.0f, 0}));

TEST_F(FrameLoopTest, APauseStopsGameTimeAndPhysicsUntilTheScaleReturns) {
    engine.RunFrames(30);
    EXPECT_EQ(stages.steps, 25);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(90);
    EXPECT_EQ(stages.steps, 25);
    EXPECT_NEAR(engine.GetTime().time, 0.5, 1e-9);
    EXPECT_NEAR(engine.GetTime().realTime, 2.0, 1e-9);
    engine.SetTimeScale(1.0f);
    engine.RunFrames(30);
    EXPECT_EQ(stages.steps, 50);
    EXPECT_NEAR(engine.GetTime().time, 1.0, 1e-9);
}

} // namespace
} // namespace gp
