/*
 * Draws one blue box over a white backdrop into an offscreen renderer and reads pixels back, for
 * four alphas at one and two output pixels per logical pixel. Inside the box, red and green show
 * how much of the backdrop comes through; just outside it, the white must be untouched.
 */
#include "UiTestKit.h"

#include "../render/RenderTestKit.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

TEST(Image, APlainColourFillsItsBoxBlendedByItsAlpha) {
    struct Case {
        float alpha;
        int blue; // over white, in the middle of the box
    };
    for (const Case c : {Case{1.0f, 255}, Case{0.5f, 255}, Case{0.25f, 255}, Case{0.0f, 255}}) {
        for (const int scale : {1, 2}) {
            test::UiScene scene;
            scene.Add("Back", {0.5f, 0.5f}, {0, 0}, {540, 960}).AddComponent<Image>().color = {
                1.0f, 1.0f, 1.0f, 1.0f};
            // Edges off whole pixels, as a panel sliding in has them.
            Image& fade =
                scene.Add("Fade", {0, 0}, {150.3f, 200.7f}, {100.4f, 80.6f}).AddComponent<Image>();
            fade.color = {0.0f, 0.0f, 1.0f, c.alpha};
            auto renderer = test::Offscreen(540 * scale, 960 * scale);
            renderer->Draw(scene.engine);
            const auto at = [&](int x, int y) { return renderer->PixelAt(x * scale, y * scale); };
            // Both layers hold full blue, so blue stays 255. Red and green come from the white
            // alone: alpha 0.25 leaves 255 * 0.75 = 191.25, rounded to 191.
            const int other = static_cast<int>(std::lround(255.0f * (1.0f - c.alpha)));
            EXPECT_TRUE(test::Near(at(150, 200), other, other, c.blue, 3))
                << c.alpha << " x" << scale << ": " << at(150, 200);
            EXPECT_TRUE(test::Near(at(198, 239), other, other, c.blue, 3))
                << c.alpha << " x" << scale << ": " << at(198, 239);
            // The box runs from 150.3 - 50.2 = 100.1 to 200.5 across and from 160.4 to 241 down,
            // so these points lie just beyond its four edges.
            for (const auto& [x, y] : {std::pair{99, 200}, std::pair{201, 200}, std::pair{150, 158},
                                       std::pair{150, 242}})
                EXPECT_TRUE(test::Near(at(x, y), 255, 255, 255, 0))
                    << "outside at " << x << ", " << y << ": " << at(x, y);
        }
    }
}

} // namespace
} // namespace gp
