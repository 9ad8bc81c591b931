// Every shipped level as the player first sees it: no background shows through the ground.
// The ground is the level's tile map and its untextured Terrain boxes; below its rims (a pit, a
// trench, a shaft) every cell must show something drawn, the earth's back wall at least.

#include "LevelPicture.h"

#include "levels/LevelTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::LevelPicture;

class LevelArt : public testing::TestWithParam<int> {};

TEST_P(LevelArt, NoBackgroundShowsThroughTheGround) {
    LevelPicture picture(GetParam());
    const test::GroundCells ground = picture.Ground();
    std::vector<std::string> holes;
    std::vector<std::string> untiled;
    for (size_t r = 0; r < ground.below.size(); ++r)
        for (size_t c = 0; c < ground.below[r].size(); ++c) {
            const std::string cell = "row " + std::to_string(r) + " column " + std::to_string(c);
            if (ground.below[r][c] && picture.ShowsBackground(ground.Centre(r, c)))
                holes.push_back(cell);
            // A Terrain box the tiles leave bare looks like a gap, even with the back wall there.
            if (ground.solid[r][c] && !ground.tiled[r][c])
                untiled.push_back(cell);
        }
    EXPECT_TRUE(holes.empty()) << "level " << GetParam() << " shows the background at "
                               << testing::PrintToString(holes);
    EXPECT_TRUE(untiled.empty()) << "level " << GetParam()
                                 << " has ground boxes with no tile drawn over them at "
                                 << testing::PrintToString(untiled);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelArt, testing::Range(1, LevelTemplates::kCount + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

} // namespace
} // namespace gp

namespace gp {
namespace {

// A window size and a level to draw in it.
struct SeamCase {
    int width, height, level;
};

class LevelSeams : public testing::TestWithParam<SeamCase> {};

double ColourDistance(Pixel a, Pixel b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}

// Between two ground tiles the picture goes on as ground: the pixels along each shared edge
// look like the ground just inside the tiles on either side, never like a line drawn there.
TEST_P(LevelSeams, GroundTilesMeetWithoutALine) {
    const SeamCase size = GetParam();
    test::LevelPicture picture(size.level, size.width, size.height);
    const test::GroundCells ground = picture.Ground();
    const float unit = 1.0f / picture.PixelsPerUnit();
    std::vector<std::string> seams;
    // Inside the ground: a cell with the same tile all round, so both sides of its right and
    // bottom edges are the one plain texture.
    const auto& tile = ground.sprite;
    for (size_t r = 1; r + 2 < tile.size(); ++r)
        for (size_t c = 1; c + 2 < tile[r].size(); ++c) {
            const std::string& here = tile[r][c];
            if (here.empty() || tile[r][c + 1] != here || tile[r + 1][c] != here ||
                tile[r - 1][c] != here || tile[r][c - 1] != here || tile[r + 1][c + 1] != here)
                continue;
            const Vec2 centre = ground.Centre(r, c);
            const Vec2 right = centre + Vec2{0.5f, 0.0f}, below = centre - Vec2{0.0f, 0.5f};
            // Along each edge a few points; each must look like one of the pixels two to three
            // output pixels away on either side.
            for (const float along : {-0.3f, -0.1f, 0.1f, 0.3f}) {
                const struct {
                    Vec2 at, across;
                } edges[] = {{right + Vec2{0.0f, along}, {unit, 0.0f}},
                             {below + Vec2{along, 0.0f}, {0.0f, unit}}};
                for (const auto& edge : edges) {
                    double worst = 0.0;
                    for (const float step : {-0.5f, 0.0f, 0.5f}) {
                        const Pixel on = picture.At(edge.at + edge.across * step);
                        const double near =
                            std::min(ColourDistance(on, picture.At(edge.at - edge.across * 3.0f)),
                                     ColourDistance(on, picture.At(edge.at + edge.across * 3.0f)));
                        worst = std::max(worst, near);
                    }
                    if (worst > 40.0)
                        seams.push_back("row " + std::to_string(r) + " column " +
                                        std::to_string(c) +
                                        (edge.across.x > 0 ? " right" : " below"));
                }
            }
        }
    EXPECT_TRUE(seams.empty()) << "level " << size.level << " at " << size.width << "x"
                               << size.height << " shows " << seams.size() << " seams, first "
                               << (seams.empty() ? "" : seams.front());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LevelSeams,
                         testing::Values(SeamCase{540, 960, 4}, SeamCase{900, 600, 4},
                                         SeamCase{600, 1067, 4}, SeamCase{1080, 1920, 26},
                                         SeamCase{411, 731, 26}, SeamCase{900, 600, 74},
                                         SeamCase{600, 1067, 74}),
                         [](const testing::TestParamInfo<SeamCase>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height) + "Level" +
                                    std::to_string(param.param.level);
                         });

} // namespace
} // namespace gp
