/*
 * Checks the seeded generator Random through its three kinds of draw: whole numbers, real numbers
 * and points in the unit ball. One test pins the seeding by comparing whole sequences; the
 * statistical ones take thousands of draws from one generator and look at the extremes, the counts
 * or the means. The generators start from known seeds, so a statistical check gives the same
 * verdict on every run instead of failing now and then.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace gp {
namespace {

// A mix of every kind of draw, so a shared state is exercised the way the game uses it.
std::vector<float> Draws(Random& random) {
    // Gives 250 floats: each of the 50 rounds adds one whole number, one real number and three
    // coordinates. The whole numbers stop at 74, which a float holds exactly.
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(random.Range(1, 75)));
        out.push_back(random.Range(3.0f, 5.0f));
        const Vec3 p = random.InsideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    Random a(42);
    Random b(42);
    const std::vector<float> first = Draws(a);
    EXPECT_EQ(first, Draws(b));

    // By now a is 50 rounds into its sequence, so a match shows that Seed discards the progress
    // made.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first) << "Seed restarts the sequence";

    Random other(43);
    EXPECT_NE(Draws(other), first);

    // A generator built without a seed must behave as one seeded with 1.
    Random byDefault;
    Random one(1);
    EXPECT_EQ(Draws(byDefault), Draws(one));
}

TEST(RandomTest, IntRangeCoversEveryValueBelowTheUpperBound) {
    Random random(7);
    std::map<int, int> counts;
    const int draws = 74 * 1000;
    for (int i = 0; i < draws; ++i)
        ++counts[random.Range(1, 75)];

    // The map has entries just for values that were drawn, so 74 entries with 1 and 74 at the ends
    // mean that no value between them is missing.
    ASSERT_EQ(counts.size(), 74u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 74) << "75 is never drawn";
    // About 1000 each; 200 away is over six standard deviations.
    for (const auto& [value, count] : counts) {
        EXPECT_GT(count, 800) << "value " << value;
        EXPECT_LT(count, 1200) << "value " << value;
    }
}

TEST(RandomTest, IntRangeStaysInsideItsBounds) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 2},       {-2, -1},         {-10, 10},
                          {kMin, kMax}, {kMin, kMin + 2}, {kMax - 2, kMax}};
    Random random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        // Both start at the opposite extreme, so the first draw replaces them.
        int low = kMax;
        int high = kMin;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_GE(low, c.min);
        EXPECT_LT(high, c.max);
        // Subtracts in long long because kMax - kMin does not fit in an int. With at most 20
        // possible values, 2000 draws are expected to hit both ends: {-10, 10} has to give -10 and
        // 9.
        if (static_cast<long long>(c.max) - c.min <= 20) {
            EXPECT_EQ(low, c.min);
            EXPECT_EQ(high, c.max - 1);
        } else {
            // A wide range will hardly hit its exact ends, so the draws must fall on both sides of
            // the middle, here -1073741824 + 1073741823 = -1.
            EXPECT_LT(low, c.min / 2 + c.max / 2);
            EXPECT_GT(high, c.min / 2 + c.max / 2);
        }
    }
}

TEST(RandomTest, EmptyIntRangeGivesItsLowerBound) {
    Random random;
    EXPECT_EQ(random.Range(5, 5), 5);
    // With max at or below min there is nothing to choose from, and the first argument comes back:
    // 5, not 3.
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.Range(-4, -4), -4);
}

TEST(RandomTest, RealRangeStaysInsideTheClosedBounds) {
    constexpr float kBig = std::numeric_limits<float>::max();
    struct Case {
        float min;
        float max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {3.0f, 5.0f},  {-1.0f, 1.0f},   {2.0f, 2.0f},
                          {5.0f, 2.0f}, {-kBig, kBig}, {1e-30f, 2e-30f}};
    Random random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << "f, " << c.max << "f)");
        // The bounds may come in reverse, as in {5, 2}, so they are sorted before the draws are
        // compared with them.
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        float low = hi;
        float high = lo;
        double sum = 0.0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const float value = random.Range(c.min, c.max);
            low = std::min(low, value);
            high = std::max(high, value);
            sum += value;
        }
        EXPECT_GE(low, lo);
        EXPECT_LE(high, hi);
        // The draws reach both ends and centre on the middle.
        const double width = static_cast<double>(hi) - lo;
        // Works in double because the width from -kBig to kBig overflows a float. For {2, 2} the
        // width is 0, so each draw must be exactly 2.
        EXPECT_LE(low - static_cast<double>(lo), width * 0.01);
        EXPECT_LE(static_cast<double>(hi) - high, width * 0.01);
        // The mean of 20000 uniform draws strays by about 0.2 percent of the width, so 2 percent
        // leaves ample room.
        EXPECT_NEAR(sum / draws, (static_cast<double>(lo) + hi) / 2, width * 0.02);
    }
}

TEST(RandomTest, InsideUnitSphereIsUniformInTheBall) {
    Random random(5);
    const int draws = 40000;
    int innerHalf = 0;
    double sumX = 0.0, sumY = 0.0, sumZ = 0.0;
    for (int i = 0; i < draws; ++i) {
        const Vec3 p = random.InsideUnitSphere();
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        ASSERT_LE(length, 1.0f);
        // Adds 1 for a point in the inner ball. Drawing the radius itself uniformly would put half
        // of the points here and crowd the centre.
        innerHalf += length <= 0.5f;
        sumX += p.x;
        sumY += p.y;
        sumZ += p.z;
    }
    // The ball of half the radius holds an eighth of the volume, so an eighth of the points.
    EXPECT_NEAR(static_cast<double>(innerHalf) / draws, 0.125, 0.01);
    // Uniform points balance out on each axis. The mean of 40000 strays by about 0.002, well under
    // the 0.01 allowed.
    EXPECT_NEAR(sumX / draws, 0.0, 0.01);
    EXPECT_NEAR(sumY / draws, 0.0, 0.01);
    EXPECT_NEAR(sumZ / draws, 0.0, 0.01);
}

} // namespace
} // namespace gp
