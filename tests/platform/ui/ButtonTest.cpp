/*
 * Checks how a UI button takes the pointer and calls a method, by name, on a component of its
 * target object. Probe components registered below stand at the receiving end and count calls,
 * while a watcher counts the presses that the UI leaves to the game. The tests tap, press and
 * release at points in a 540 x 960 view, then compare both counts, the button's state and the
 * logged errors. Presses and releases take effect as frames run, and so do object destruction and
 * the check of a button's binding.
 */
#include "UiTestKit.h"

#include "../render/RenderTestKit.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace gp {

/// Counts the calls that buttons make into it.
struct ClickProbe : Component {
    int go = 0;
    std::vector<std::string> taken;
    void Go() { ++go; }
    // Lets a test see what becomes of an exception thrown out of a button's method.
    void Fail() { throw std::runtime_error("the probe failed"); }
    // The parameter type decides what a button passes: this method gets the canvas found on the
    // argument object, the next one the object itself.
    void TakeCanvas(Canvas& canvas) { taken.push_back(canvas.Object().Name()); }
    void TakeObject(SceneObject& object) { taken.push_back(object.Name()); }
};

/// A second type with a method of the same name.
struct OtherProbe : Component {
    int go = 0;
    void Go() { ++go; }
};

/// Records whether the game saw the pointer go down, the way game components read it.
struct TapWatcher : Component {
    int seen = 0;
    // The flag lasts for one frame, so a tap adds one at most, and adds nothing if the UI took the
    // pointer first.
    void OnUpdate() override { seen += GetEngine().GetInput().pointerDown ? 1 : 0; }
};

// A button finds its method by these strings, so a method that is not listed here cannot be called
// from one.
GIFTPIN_COMPONENT(ClickProbe) {
    type.Method("Go", &ClickProbe::Go)
        .Method("Fail", &ClickProbe::Fail)
        .Method("TakeCanvas", &ClickProbe::TakeCanvas)
        .Method("TakeObject", &ClickProbe::TakeObject);
}
GIFTPIN_COMPONENT(OtherProbe) {
    type.Method("Go", &OtherProbe::Go);
}

namespace {

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        receiver = &scene.engine.CreateObject("Menu");
        probe = &receiver->AddComponent<ClickProbe>();
        // The watcher sits on an object of its own, away from the receiver, so it is never a
        // candidate for a button's call.
        watcher = &scene.engine.CreateObject("Game").AddComponent<TapWatcher>();
    }

    /// A 200 x 100 button centred on the view (x 170..370, y 430..530) calling `method`.
    Button& AddButton(const std::string& name, const std::string& method, Vec2 offset = {},
                      SceneObject* parent = nullptr) {
        SceneObject& object = scene.Add(name, {0.5f, 0.5f}, offset, {200.0f, 100.0f}, parent);
        Button& button = object.AddComponent<Button>();
        // Set after the component is added, which is early enough: the binding is not checked
        // until the button starts in a later frame.
        button.target = receiver;
        button.method = method;
        return button;
    }

    test::UiScene scene;
    SceneObject* receiver = nullptr;
    ClickProbe* probe = nullptr;
    TapWatcher* watcher = nullptr;
};

TEST_F(ButtonTest, ATapOnTheButtonCallsItsMethodAndATapBesideItDoesNot) {
    AddButton("Play", "Go");
    // The button spans x 170 to 370 and y 430 to 530. The points lie one pixel inside two opposite
    // corners and one pixel outside the left and bottom edges.
    const struct {
        Vec2 point;
        int calls;
    } cases[] = {{{270, 480}, 1}, {{171, 431}, 1}, {{369, 529}, 1},
                 {{169, 480}, 0}, {{270, 531}, 0}, {{20, 20}, 0}};
    for (const auto& c : cases) {
        probe->go = 0;
        scene.Tap(c.point);
        EXPECT_EQ(probe->go, c.calls) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(ButtonTest, TheUiTakesATapOnAButtonAndTheGameSeesTheOthers) {
    AddButton("Play", "Go");
    // The shield covers the top 200 pixels and the decoration the bottom 200, both clear of the
    // button. They differ only in blocking the pointer.
    SceneObject& shield = scene.Add("Shield", {0.5f, 0.0f}, {0, 100}, {540, 200});
    shield.AddComponent<Image>().blocksPointer = true;
    SceneObject& decoration = scene.Add("Decoration", {0.5f, 1.0f}, {0, -100}, {540, 200});
    decoration.AddComponent<Image>();

    scene.Tap({270, 480});
    EXPECT_EQ(watcher->seen, 0) << "on the button";
    scene.Tap({270, 100});
    EXPECT_EQ(watcher->seen, 0) << "on an image that blocks the pointer";
    scene.Tap({270, 860});
    EXPECT_EQ(watcher->seen, 1) << "on an image that lets it through";
    // The watcher's count is not reset between taps, so a second tap that reaches the game makes
    // it 2.
    scene.Tap({270, 300});
    EXPECT_EQ(watcher->seen, 2) << "on nothing";
    EXPECT_EQ(probe->go, 1);
}

TEST_F(ButtonTest, TheUiTakesThePointerWhileTheEngineHasACanvas) {
    AddButton("Play", "Go");
    // A second canvas comes and goes. Losing it must not make the UI stop taking the pointer while
    // the scene's own canvas remains.
    scene.engine.CreateObject("Popup").AddComponent<Canvas>().Object().Destroy();
    scene.engine.Tick();
    scene.Tap({270, 480});
    EXPECT_EQ(probe->go, 1) << "one canvas is left";
    EXPECT_EQ(watcher->seen, 0);

    scene.canvas.Object().Destroy();
    // Destruction takes effect in a frame, so the engine ticks before the tap.
    scene.engine.Tick();
    scene.Tap({270, 480});
    EXPECT_EQ(watcher->seen, 1) << "no canvas: every tap is the game's";
}

TEST_F(ButtonTest, TheTopmostButtonUnderThePointerTakesTheClick) {
    auto& back = scene.engine.CreateObject("BackCanvas").AddComponent<Canvas>();
    back.sortingOrder = -1; // made later, but drawn under the scene's canvas
    AddButton("Under", "Go", {}, &back.Object());
    Button& lower = AddButton("Lower", "Go");
    // Shifted by 50, it spans x 220 to 420, so x 300 is inside all three buttons and x 180 is not
    // inside this one. Made after Lower under the same parent, it is drawn above it.
    Button& upper = AddButton("Upper", "Go", {50, 0});
    SceneObject& other = scene.engine.CreateObject("Other");
    OtherProbe& second = other.AddComponent<OtherProbe>();
    // A different receiver shows which button took the click, as the other two count into the same
    // probe.
    upper.target = &other;

    scene.Tap({300, 480}); // where all three overlap
    EXPECT_EQ(second.go, 1);
    EXPECT_EQ(probe->go, 0);
    scene.Tap({180, 480}); // only the lower and the one under
    EXPECT_EQ(probe->go, 1);
    // With Lower inactive, the click at the same point falls through to the button on the canvas
    // below.
    lower.Object().SetActive(false);
    scene.Tap({180, 480});
    EXPECT_EQ(probe->go, 2) << "the button of the canvas under it";
}

TEST_F(ButtonTest, AClickHappensOnReleaseOverTheSameButton) {
    Button& button = AddButton("Play", "Go");
    scene.Press({270, 480});
    // The press alone marks the button as pressed; the call waits for the release.
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(probe->go, 0);
    scene.Release({270, 480});
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(probe->go, 1);

    scene.Press({270, 480});
    scene.Release({20, 20}); // slid off: no click
    EXPECT_EQ(probe->go, 1);
    EXPECT_FALSE(button.IsPressed());

    // Down and up between two frames, as a quick tap can be.
    Input& input = scene.engine.GetInput();
    // The input is written directly because press and release have to fall in the same frame. Held
    // is false, as the pointer is already up again, and the click must still count.
    input.pointerDown = input.pointerUp = true;
    input.pointerHeld = false;
    input.pointerScreen = {270, 480};
    scene.engine.Tick();
    EXPECT_EQ(probe->go, 2);
}

TEST_F(ButtonTest, AHeldButtonShrinksAboutItsCentre) {
    Button& button = AddButton("Play", "Go");
    // The label is a child centred in the button, so its box shows the button's scaling: it gets
    // narrower while its centre stays at (270, 480).
    SceneObject& label = scene.Add("Label", {0.5f, 0.5f}, {}, {100, 40}, &button.Object());
    const UiBox before = BoxOf(label, {540, 960});
    scene.Press({270, 480});
    const UiBox held = BoxOf(label, {540, 960});
    EXPECT_LT(held.w, before.w);
    EXPECT_NEAR(held.x + held.w / 2, 270.0f, 0.01f);
    EXPECT_NEAR(held.y + held.h / 2, 480.0f, 0.01f);
    scene.Release({270, 480});
    EXPECT_FLOAT_EQ(BoxOf(label, {540, 960}).w, before.w);
}

TEST_F(ButtonTest, HiddenOrDisabledButtonsTakeNoClickAndLetThePointerThrough) {
    Button& button = AddButton("Play", "Go");
    const struct {
        const char* what;
        std::function<void(bool)> hide;
    } cases[] = {
        {"component disabled", [&](bool h) { button.SetEnabled(!h); }},
        {"object inactive", [&](bool h) { button.Object().SetActive(!h); }},
        {"canvas disabled", [&](bool h) { scene.canvas.SetEnabled(!h); }},
    };
    // Each case hides the button, checks that neither a tap nor a direct click gets through, and
    // shows it again, so that the next case differs in one thing only.
    for (const auto& c : cases) {
        c.hide(true);
        // The watcher's count runs on through the test, so it is set back before each tap.
        watcher->seen = 0;
        scene.Tap({270, 480});
        // False means that the button did not accept the click at all.
        EXPECT_FALSE(button.Click()) << c.what;
        EXPECT_EQ(probe->go, 0) << c.what;
        EXPECT_EQ(watcher->seen, 1) << c.what;
        c.hide(false);
    }
    // Succeeds only if all three ways of hiding have been undone.
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(probe->go, 1);
}

TEST_F(ButtonTest, TheComponentFieldChoosesWhichComponentIsCalled) {
    // Both components on the receiver now have a method called Go. With no component named, the
    // one added first wins.
    OtherProbe& other = receiver->AddComponent<OtherProbe>();
    Button& button = AddButton("Play", "Go");
    button.Click();
    EXPECT_EQ(probe->go, 1) << "the first component with the method";
    button.component = "OtherProbe";
    button.Click();
    EXPECT_EQ(other.go, 1);
    EXPECT_EQ(probe->go, 1);
}

TEST_F(ButtonTest, AnArgumentIsPassedAsTheObjectOrItsComponent) {
    Button& button = AddButton("Close", "TakeCanvas");
    SceneObject& settings = scene.engine.CreateObject("Settings");
    settings.AddComponent<Canvas>();
    // The argument is an object in both calls. TakeCanvas receives its canvas and TakeObject the
    // object itself, so the same name is recorded twice.
    button.argument = &settings;
    button.Click();
    button.method = "TakeObject";
    button.Click();
    EXPECT_EQ(probe->taken, (std::vector<std::string>{"Settings", "Settings"}));

    // Capturing starts only now, so the single message expected below belongs to the failing call.
    test::LogCapture errors;
    button.method = "TakeCanvas";
    button.argument = receiver; // holds no canvas
    button.Click();
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("TakeCanvas"), std::string::npos) << errors.messages[0];
    EXPECT_NE(errors.messages[0].find("Menu"), std::string::npos) << errors.messages[0];
}

TEST_F(ButtonTest, ABadBindingIsReportedWithTheButtonAndWhatIsMissing) {
    // Each row breaks one part of the binding: the target, the method name, the component name, or
    // the argument that the method needs.
    const struct {
        const char* method;
        const char* component;
        bool target;
        const char* expected;
    } cases[] = {
        {"Go", "", false, "no target object"},
        {"Jump", "", true, "method \"Jump\""},
        {"Go", "Missing", true, "has no Missing"},
        {"TakeCanvas", "", true, "set \"argument\""},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so messages of an earlier row are not counted.
        test::LogCapture errors;
        Button& button = AddButton("Broken", c.method);
        button.component = c.component;
        if (!c.target)
            button.target = nullptr;
        scene.engine.Tick(); // the binding is checked when the button starts
        // The click is accepted even though nothing can be called, because the button itself is
        // visible and enabled.
        EXPECT_TRUE(button.Click());
        // One message comes from the check at the start and one from the click.
        ASSERT_EQ(errors.messages.size(), 2u) << c.expected;
        EXPECT_NE(errors.messages[0].find("Canvas/Broken"), std::string::npos)
            << errors.messages[0];
        EXPECT_NE(errors.messages[0].find(c.expected), std::string::npos) << errors.messages[0];
        // Removed and ticked away, so that the next row's button is the only one with this name.
        button.Object().Destroy();
        scene.engine.Tick();
    }
    EXPECT_EQ(probe->go, 0);
}

TEST_F(ButtonTest, AFailingMethodIsLoggedAndTheGameGoesOn) {
    AddButton("Play", "Fail");
    test::LogCapture errors;
    scene.Tap({270, 480});
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("ClickProbe.Fail"), std::string::npos) << errors.messages[0];
    EXPECT_NE(errors.messages[0].find("the probe failed"), std::string::npos);
    // The press still belongs to the button although its method threw, so the game must not see it
    // as a tap of its own.
    EXPECT_EQ(watcher->seen, 0);
}

} // namespace
} // namespace gp
