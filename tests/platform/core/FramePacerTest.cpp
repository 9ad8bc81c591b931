/*
 * Checks how many game frames are run for each screen refresh, given only the time since the last
 * one. The pacer keeps state between calls, so each scenario starts with a new one and feeds it a
 * sequence of intervals.
 */
#include "platform/core/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace gp {
namespace {

// The frames run over a run of refreshes that come `seconds` apart, jittered by +-jitter in turn.
std::vector<int> Frames(double seconds, int refreshes, double jitter = 0.0) {
    FramePacer pacer;
    std::vector<int> frames;
    for (int i = 0; i < refreshes; ++i)
        frames.push_back(pacer.Advance(seconds + (i % 2 == 0 ? jitter : -jitter)));
    return frames;
}

int Sum(const std::vector<int>& frames) {
    int sum = 0;
    for (int n : frames)
        sum += n;
    return sum;
}

TEST(FramePacerTest, KeepsSixtyFramesASecondAtEveryRefreshRate) {
    struct Case {
        double hertz;
        double jitter;
    };
    const Case cases[] = {{60.0, 0.0},   {60.0, 0.002}, {120.0, 0.0005}, {144.0, 0.0},
                          {90.0, 0.001}, {30.0, 0.003}, {59.94, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz, jitter " << c.jitter);
        // Ten seconds of refreshes, so about 600 frames are due at any rate. The cast cuts 599.4
        // to 599 for 59.94 Hz, which is one reason for the tolerance of one frame.
        const int refreshes = static_cast<int>(c.hertz * 10.0);
        const int frames = Sum(Frames(1.0 / c.hertz, refreshes, c.jitter));
        EXPECT_NEAR(frames, 600, 1);
    }
}

TEST(FramePacerTest, SixtyHertzWithJitterRunsExactlyOneFrameEachRefresh) {
    // The intervals alternate between about 19.7 and 13.7 ms around a frame of 16.7 ms, and
    // neither the long nor the short one may change the count.
    for (int n : Frames(1.0 / 60.0, 600, 0.003))
        ASSERT_EQ(n, 1);
}

TEST(FramePacerTest, HigherRatesSpreadTheFramesEvenly) {
    const std::vector<int> frames = Frames(1.0 / 120.0, 20);
    // At 120 Hz one frame is due for every two refreshes. Checking pairs leaves open which of the
    // two runs it, but rules out bunching.
    for (size_t i = 0; i + 1 < frames.size(); i += 2)
        EXPECT_EQ(frames[i] + frames[i + 1], 1) << "refreshes " << i << " and " << i + 1;
    for (int n : Frames(1.0 / 30.0, 20))
        EXPECT_EQ(n, 2);
}

TEST(FramePacerTest, AStallRunsAFewFramesThenCarriesOnWithoutCatchingUp) {
    FramePacer pacer;
    pacer.Advance(1.0 / 60.0);
    // Five seconds would be 300 frames. The pacer runs its maximum and drops the rest, so the next
    // normal refresh gives a single frame again.
    EXPECT_EQ(pacer.Advance(5.0), FramePacer::kMaxFramesPerRefresh);
    EXPECT_EQ(pacer.Advance(1.0 / 60.0), 1);
    EXPECT_EQ(pacer.Advance(1.0 / 60.0), 1);
}

TEST(FramePacerTest, AClockThatGoesBackRunsNothing) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Advance(-1.0), 0);
    // The lost second is not carried as a debt, or this refresh would give no frame.
    EXPECT_EQ(pacer.Advance(1.0 / 60.0), 1);
}

} // namespace
} // namespace gp
