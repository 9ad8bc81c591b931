// The Back key: a component that acts on it takes it; one that nobody took gets the back action
// once, at the end of its frame.

#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <utility>

namespace gp {
namespace {

using coretest::CoreTest;
using coretest::Probe;

class BackKeyTest : public CoreTest {
protected:
    void SetUp() override {
        engine.SetBackAction([this] { ++actions; });
    }
    int actions = 0;
};

TEST_F(BackKeyTest, AKeyNobodyTookRunsTheBackActionOnceThenClears) {
    MakeProbe("Idle");
    engine.Tick();
    engine.GetInput().backPressed = true;
    engine.Tick();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(engine.GetInput().backPressed);
    engine.RunFrames(3);
    EXPECT_EQ(actions, 1);
}

TEST_F(BackKeyTest, AComponentThatTakesTheKeyKeepsTheBackActionAway) {
    Probe& taker = MakeProbe("Taker");
    int seen = 0;
    taker.on["Update"] = [&] {
        if (std::exchange(engine.GetInput().backPressed, false))
            ++seen;
    };
    engine.Tick();
    engine.GetInput().backPressed = true;
    engine.Tick();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(actions, 0);
}

TEST_F(BackKeyTest, WithoutABackActionTheKeyDoesNothing) {
    engine.SetBackAction(nullptr);
    engine.GetInput().backPressed = true;
    engine.Tick();
    EXPECT_FALSE(engine.GetInput().backPressed);
    EXPECT_FALSE(engine.QuitRequested());
}

} // namespace
} // namespace gp
