#include "UiTestKit.h"

#include "../render/RenderTestKit.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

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
    Trace::SetListener(nullptr);
    EXPECT_EQ(label.Text(), "Level 7");
    ASSERT_EQ(events.size(), 2u) << "every call is traced, changed or not";
    EXPECT_EQ(events[0]["object"], "Canvas/Level");
    EXPECT_EQ(events[0]["text"], "Level 7");
}

/// The rows of the output that hold light text pixels inside a box.
struct Ink {
    int top = -1, bottom = -1, solid = 0;
};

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
    const Ink a = InkIn(*small, 60, 220, 210, 260);
    const Ink b = InkIn(*large, 120, 440, 420, 520);
    ASSERT_GE(a.top, 0) << "no text drawn";
    ASSERT_GE(b.top, 0) << "no text drawn";
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3) << "the same size in the view";
    // Rendered at each size, not stretched: solid glyph pixels grow with the area.
    EXPECT_GT(b.solid, 3 * a.solid);
    EXPECT_LT(InkIn(*large, 0, 0, 540, 400).top, 0) << "nothing outside the box";
}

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
    scene.Tap({270, 480});
    EXPECT_EQ(InputField::Focused(), &field);
    scene.Tap({20, 20});
    EXPECT_EQ(InputField::Focused(), nullptr);
    scene.Tap({270, 480});
    field.Object().SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr) << "a hidden field loses the focus";
}

} // namespace
} // namespace gp
