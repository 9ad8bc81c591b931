/*
 * Starts the same tip object many times over and counts which text each start shows. The counts
 * then prove that the four expected tips, and no others, appear about equally often.
 */
#include "menu/TipRandomizer.h"

#include "../scenario/GameTestKit.h"
#include "platform/content/ContentReader.h"
#include "platform/content/Instantiate.h"
#include "platform/core/ContentError.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace gp {
namespace {

TEST(TipRandomizer, OverManyStartsShowsEachOfTheFourTipsAndNothingElse) {
    // The template refers to no prefab, so the lookup only has to throw if it is ever called.
    const ContentReader reader("tip.json",
                               [](const std::string&, const ContentPlace&) -> const ObjectDesc& {
                                   throw ContentError("no prefabs here");
                               });
    const ObjectDesc tip = reader.ReadTemplate(reader.Parse(R"({"name": "Tip", "components": [
        {"type": "TextLabel", "text": ""}, {"type": "TipRandomizer", "Tips": ""}]})"));
    const std::set<std::string> tips = {
        "Tip: Snow + Water = Ice", "Tip: Use Bomb to Kill Germ and Spike",
        "Tip: Santa will jump on Ice", "Tip: Beware of Bomb,Spike & Germ"};

    test::GameWorld world;
    // Each tip is expected 800 / 4 = 200 times. The standard deviation is sqrt(800 * 0.25 * 0.75),
    // about 12.2, so the allowed 60 is roughly 4.9 of them and counts from 140 to 260 pass.
    constexpr int kStarts = 800;
    std::map<std::string, int> shown;
    for (int i = 0; i < kStarts; ++i) {
        SceneObject& object = Instantiate(world.GetEngine(), tip);
        world.GetEngine().Tick();
        const std::string first = object.GetComponent<TextLabel>()->Text();
        world.GetEngine().Tick();
        EXPECT_EQ(object.GetComponent<TextLabel>()->Text(), first) << "a tip stays";
        ++shown[first];
        object.Destroy();
    }
    // Equal sizes, with every shown text found in the set below, mean that no tip is missing and
    // none is foreign.
    ASSERT_EQ(shown.size(), tips.size());
    for (const auto& [text, count] : shown) {
        EXPECT_TRUE(tips.count(text)) << text;
        // A quarter each, within about five standard deviations.
        EXPECT_NEAR(count, kStarts / 4, 60) << text;
    }
}

} // namespace
} // namespace gp
