/*
 * Checks the point generators behind the "fill" and "row" macros using small areas whose points
 * can be worked out by hand. FillCount must agree with the number of points FillPoints returns, so
 * that a count can be tested against the copy limit before any points are made.
 */
#include "platform/content/ContentMacros.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gp {
namespace {

TEST(ContentMacrosTest, FillPacksHexOffsetRowsOverTheRectangle) {
    const std::vector<Vec2> points = FillPoints({0, 0}, {2, 1}, 0.5f, 0.0f);
    ASSERT_EQ(points.size(), 14u);
    EXPECT_EQ(FillCount({0, 0}, {2, 1}, 0.5f), 14.0);
    // Rows lie 0.433 apart, so three fit into a height of 1, at 0, 0.433 and 0.866. They hold 5, 4
    // and 5 points, which makes the 14 above.
    const float gap = 0.5f * std::sqrt(3.0f) / 2.0f;
    // Row 0: x 0..2 (both edges in); row 1 is shifted half a step and stops before x 2.25.
    const std::vector<Vec2> firstRows = {{0, 0},       {0.5f, 0},    {1, 0},
                                         {1.5f, 0},    {2, 0},       {0.25f, gap},
                                         {0.75f, gap}, {1.25f, gap}, {1.75f, gap}};
    for (size_t i = 0; i < firstRows.size(); ++i) {
        EXPECT_NEAR(points[i].x, firstRows[i].x, 1e-5) << i;
        EXPECT_NEAR(points[i].y, firstRows[i].y, 1e-5) << i;
    }
    EXPECT_NEAR(points.back().y, 2 * gap, 1e-5);
    EXPECT_TRUE(FillPoints({0, 0}, {2, 0.4f}, 0.5f, 0.0f).size() == 5u) << "one row fits";
}

TEST(ContentMacrosTest, JitterMovesEachPointWithinItsBoundTheSameWayEachTime) {
    const std::vector<Vec2> even = FillPoints({0, 0}, {3, 3}, 0.5f, 0.0f);
    const std::vector<Vec2> jittered = FillPoints({0, 0}, {3, 3}, 0.5f, 0.05f);
    ASSERT_EQ(jittered.size(), even.size());
    EXPECT_EQ(FillPoints({0, 0}, {3, 3}, 0.5f, 0.05f), jittered);
    size_t moved = 0;
    for (size_t i = 0; i < even.size(); ++i) {
        EXPECT_LE(std::abs(jittered[i].x - even[i].x), 0.05f + 1e-6f);
        EXPECT_LE(std::abs(jittered[i].y - even[i].y), 0.05f + 1e-6f);
        moved += jittered[i] == even[i] ? 0 : 1;
    }
    // Without this, a fill that ignored its jitter would pass the bounds above.
    EXPECT_GT(moved, even.size() / 2);
}

TEST(ContentMacrosTest, CountGuardsAgainstASlipOfAStep) {
    // About 1e32 points a row is far beyond any integer type, so the count has to stay a double.
    EXPECT_GT(FillCount({0, 0}, {100, 100}, 1e-30f), static_cast<double>(kMostMacroCopies));
    EXPECT_EQ(FillCount({0, 0}, {1, 1}, 5.0f), 1.0) << "a step wider than the area: one point";
}

TEST(ContentMacrosTest, RowSpacesCopiesEvenlyWithBothEnds) {
    EXPECT_EQ(RowPoints({0, 0}, {4, 2}, 3), (std::vector<Vec2>{{0, 0}, {2, 1}, {4, 2}}));
    // A single copy leaves no gap to divide by and stands at the start.
    EXPECT_EQ(RowPoints({1, 1}, {4, 2}, 1), (std::vector<Vec2>{{1, 1}}));
}

} // namespace
} // namespace gp
