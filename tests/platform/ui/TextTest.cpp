/*
 * Checks the text widgets: labels are drawn offscreen and judged by the light pixels found in
 * given rectangles, while input fields are driven by calls and taps and judged by their text and
 * focus. The drawing tests set up a label, draw the scene and pass the renderer to InkIn, whose
 * row range and count of bright pixels stand for the glyphs.
 */
#include "UiTestKit.h"

#include "../render/RenderTestKit.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gp {
namespace {

TEST(TextLabel, SetTextShowsTheTextAndTracesIt) {
    test::UiScene scene;
    TextLabel& label = scene.Add("Level", {0.5f, 0}, {0, 50}, {300, 60}).AddComponent<TextLabel>();
    std::vector<nlohmann::json> events;
    Trace::SetListener([&](const nlohmann::json& line) {
        if (line["ev"] == "label")
            events.push_back(line);
    });
    label.SetText("Level 7");
    label.SetText("Level 7");
    // The listener holds a reference to the local events, so it is removed before the checks,
    // where a failed ASSERT would leave the test early.
    Trace::SetListener(nullptr);
    EXPECT_EQ(label.Text(), "Level 7");
    ASSERT_EQ(events.size(), 2u) << "every call is traced, changed or not";
    EXPECT_EQ(events[0]["object"], "Canvas/Level");
    EXPECT_EQ(events[0]["text"], "Level 7");
}

/// The rows of the output that hold light text pixels inside a box.
struct Ink {
    // A top of -1 means that no light pixel was found, which is how the tests prove an area empty.
    int top = -1, bottom = -1, solid = 0;
};

// Scans from x0 and y0 up to, but not including, x1 and y1. The row range takes red above 128,
// while solid counts only red above 240, leaving out softer edge pixels. Light pixels in rows 5
// and 8 give top 5 and bottom 8, a difference of 3.
Ink InkIn(Renderer& renderer, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel p = renderer.PixelAt(x, y);
            if (p.r > 128) {
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
            ink.solid += p.r > 240 ? 1 : 0;
        }
    return ink;
}

TEST(TextLabel, IsDrawnInItsBoxAtTheOutputsResolution) {
    test::UiScene scene;
    test::AddMainCamera(scene.engine);
    TextLabel& label = scene.Add("Label", {0.5f, 0.5f}, {}, {300, 80}).AddComponent<TextLabel>();
    label.text = "HI";
    label.fontSize = 40;

    auto small = test::Offscreen(270, 480);
    auto large = test::Offscreen(540, 960);
    small->Draw(scene.engine);
    large->Draw(scene.engine);
    // The 300 x 80 box centred in the 540 x 960 view covers x 120 to 420 and y 440 to 520; in the
    // small output each number halves.
    const Ink a = InkIn(*small, 60, 220, 210, 260);
    const Ink b = InkIn(*large, 120, 440, 420, 520);
    ASSERT_GE(a.top, 0) << "no text drawn";
    ASSERT_GE(b.top, 0) << "no text drawn";
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3) << "the same size in the view";
    // Rendered at each size, not stretched: solid glyph pixels grow with the area.
    EXPECT_GT(b.solid, 3 * a.solid);
    EXPECT_LT(InkIn(*large, 0, 0, 540, 400).top, 0) << "nothing outside the box";
}

// A title wider than its box at its authored size, drawn at several window sizes (letterboxed
// where the window's aspect differs from the view's).
struct FitCase {
    int width, height;
};

class TextLabelFit : public testing::TestWithParam<FitCase> {};

TEST_P(TextLabelFit, ShrinksTextThatOverrunsItsBoxUntilItFits) {
    test::UiScene scene;
    test::AddMainCamera(scene.engine);
    TextLabel& label = scene.Add("Title", {0.5f, 0.5f}, {}, {200, 60}).AddComponent<TextLabel>();
    label.text = "Level Complete!"; // about 350 logical pixels wide at 40
    label.fontSize = 40;
    const FitCase size = GetParam();
    auto renderer = test::Offscreen(size.width, size.height);
    renderer->Draw(scene.engine);

    const SDL_Rect view = Letterbox(size.width, size.height, {540, 960});
    const float scale = static_cast<float>(view.h) / 960.0f;
    // Turns a logical coordinate into an output pixel. At 900 x 600 the scale is 600 / 960 =
    // 0.625, so 170 lands at view.x + 106. With origin 0 it converts a length.
    const auto at = [&](float logical, int origin) {
        return origin + static_cast<int>(std::lround(logical * scale));
    };
    const Ink inside =
        InkIn(*renderer, at(170, view.x), at(450, view.y), at(370, view.x), at(510, view.y));
    EXPECT_GE(inside.top, 0) << "the text is drawn";
    // The box spans 170 to 370, so ending at 168 here and starting at 372 below leaves two logical
    // pixels of slack for rounding and soft glyph edges.
    EXPECT_LT(InkIn(*renderer, view.x, at(450, view.y), at(168, view.x), at(510, view.y)).top, 0)
        << "nothing left of the box";
    EXPECT_LT(
        InkIn(*renderer, at(372, view.x), at(450, view.y), view.x + view.w, at(510, view.y)).top, 0)
        << "nothing right of the box";
    EXPECT_GT(inside.bottom - inside.top, at(11, 0)) << "shrunk to fit, not to nothing";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TextLabelFit,
                         testing::Values(FitCase{540, 960}, FitCase{270, 480}, FitCase{900, 600},
                                         FitCase{600, 1067}, FitCase{1080, 1920}),
                         [](const testing::TestParamInfo<FitCase>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, hence the x between the numbers.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST(InputField, TakesTextBySetTextByTypingAndByBackspace) {
    test::UiScene scene;
    InputField& field = scene.Add("Level", {0.5f, 0.5f}, {}, {200, 60}).AddComponent<InputField>();
    field.SetText("12");
    EXPECT_EQ(field.Text(), "12");
    field.Type("3");
    field.Type("é");
    EXPECT_EQ(field.Text(), "123é");
    field.Backspace(); // a whole two-byte character
    EXPECT_EQ(field.Text(), "123");
    field.SetText("");
    field.Backspace();
    EXPECT_EQ(field.Text(), "");
}

TEST(InputField, ATapFocusesItAndATapElsewhereEndsTheEntry) {
    test::UiScene scene;
    InputField& field = scene.Add("Level", {0.5f, 0.5f}, {}, {200, 60}).AddComponent<InputField>();
    EXPECT_EQ(InputField::Focused(), nullptr);
    // The field covers x 170 to 370 and y 450 to 510, so this tap hits its centre and the one at
    // (20, 20) misses it.
    scene.Tap({270, 480});
    EXPECT_EQ(InputField::Focused(), &field);
    scene.Tap({20, 20});
    EXPECT_EQ(InputField::Focused(), nullptr);
    scene.Tap({270, 480});
    // No frame runs between this and the check, so the focus may not wait for the next Tick to go.
    field.Object().SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr) << "a hidden field loses the focus";
}

} // namespace
} // namespace gp
