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
