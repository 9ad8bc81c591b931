/*
 * Checks that a real window turns SDL events into engine input and shows the game view with bars
 * beside it. The tests push made-up events into SDL's queue, let the window poll them into the
 * engine, and read the input state or the focused field. Ticking the engine ends the frame and
 * clears the one-frame flags, so it has to come between one press and the next. SDL's queue is
 * shared by the whole process, which is why it is emptied before events are pushed that must be
 * the only ones.
 */
#include "RenderTestKit.h"

#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace gp {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowSettings settings;
        settings.width = 1000; // wider than 9:16: bars of 230 points either side
        settings.height = 960;
        ASSERT_TRUE(window.Open(settings, error)) << error;
        // Opening a window produces events of its own. They are pumped into the queue and thrown
        // away, so that the first poll of a test finds only what the test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Coordinates are window points, bars included. SDL copies the event into its queue, so the
    // local one may go out of scope.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as points.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }

    Engine engine;
    Window window;
};

TEST_F(WindowTest, MouseAndTouchFeedThePointerInViewPixelsWithoutTheBars) {
    Input& input = engine.GetInput();
    // The view is 960 * 9 / 16 = 540 wide and starts after a bar of 230, so window x 500 becomes
    // 500 - 230 = 270. The height fills the window, so y stays 480.
    Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
    ASSERT_TRUE(window.PollEvents(engine));
    EXPECT_TRUE(input.pointerDown);
    EXPECT_TRUE(input.pointerHeld);
    EXPECT_NEAR(input.pointerScreen.x, 270.0f, 0.5f);
    EXPECT_NEAR(input.pointerScreen.y, 480.0f, 0.5f);
    engine.Tick(); // the frame ends: the went-down flag clears
    // Exactly on the view's left edge: 230 - 230 = 0.
    Mouse(SDL_MOUSEBUTTONUP, 230, 0);
    window.PollEvents(engine);
    EXPECT_FALSE(input.pointerDown);
    EXPECT_FALSE(input.pointerHeld);
    EXPECT_TRUE(input.pointerUp);
    EXPECT_NEAR(input.pointerScreen.x, 0.0f, 0.5f);
    engine.Tick();

    // A second finger while the first is down is not the pointer.
    Finger(SDL_FINGERDOWN, 7, 0.77f, 0.25f);
    // Finger 7 is at 0.77 * 1000 - 230 = 540 and 0.25 * 960 = 240. Had finger 8 taken over, x
    // would be far from that.
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    window.PollEvents(engine);
    EXPECT_TRUE(input.pointerDown);
    EXPECT_NEAR(input.pointerScreen.x, (770.0f - 230.0f), 1.0f);
    EXPECT_NEAR(input.pointerScreen.y, 240.0f, 1.0f);
    // Lifting the second finger must not release the pointer, which still belongs to finger 7.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    window.PollEvents(engine);
    EXPECT_TRUE(input.pointerHeld);
    Finger(SDL_FINGERUP, 7, 0.77f, 0.25f);
    window.PollEvents(engine);
    EXPECT_FALSE(input.pointerHeld);
    EXPECT_TRUE(input.pointerUp);
}

// SDL moves each finger into the renderer's viewport as it arrives; a shown frame must not make a
// finger land elsewhere than the mouse at the same point of the window.
TEST_F(WindowTest, AFingerAfterAShownFrameLandsWhereTheMouseDoes) {
    test::AddMainCamera(engine);
    // A frame is shown before the first point and again after each one, so every finger event
    // arrives with the viewport left as a shown frame leaves it.
    window.Present(engine);
    Input& input = engine.GetInput();
    struct Point {
        int x, y;
        Vec2 view;
    };
    const Point points[] = {
        {500, 480, {270.0f, 480.0f}}, // the middle
        {500, 730, {270.0f, 730.0f}}, // the menu's Play control
        {240, 20, {10.0f, 20.0f}},    // near the view's top-left corner
        {760, 940, {530.0f, 940.0f}}, // near its bottom-right corner
    };
    for (const Point& point : points) {
        Mouse(SDL_MOUSEBUTTONDOWN, point.x, point.y);
        window.PollEvents(engine);
        // Copied now, because the finger below writes its position into the same field.
        const Vec2 mouse = input.pointerScreen;
        Mouse(SDL_MOUSEBUTTONUP, point.x, point.y);
        window.PollEvents(engine);
        // Ends the mouse's press and release before the finger starts, so the pointer-down flag
        // checked below can only come from the finger.
        engine.Tick();

        Finger(SDL_FINGERDOWN, 1, static_cast<float>(point.x) / 1000.0f,
               static_cast<float>(point.y) / 960.0f);
        window.PollEvents(engine);
        EXPECT_TRUE(input.pointerDown);
        const Vec2 finger = input.pointerScreen;
        Finger(SDL_FINGERUP, 1, static_cast<float>(point.x) / 1000.0f,
               static_cast<float>(point.y) / 960.0f);
        window.PollEvents(engine);
        engine.Tick();
        window.Present(engine);

        EXPECT_NEAR(mouse.x, point.view.x, 0.5f) << point.x << "," << point.y;
        EXPECT_NEAR(mouse.y, point.view.y, 0.5f) << point.x << "," << point.y;
        EXPECT_NEAR(finger.x, mouse.x, 0.5f) << point.x << "," << point.y;
        EXPECT_NEAR(finger.y, mouse.y, 0.5f) << point.x << "," << point.y;
    }
}

TEST_F(WindowTest, TypedTextGoesToTheFocusedField) {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& object = engine.CreateObject("Level", &canvas);
    object.AddComponent<UiRect>();
    InputField& field = object.AddComponent<InputField>();
    auto typeText = [](const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array; this copy cuts longer text short and always
        // ends it with a zero.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    };
    auto key = [](SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    };
    typeText("9");
    window.PollEvents(engine);
    EXPECT_EQ(field.Text(), "") << "no field has the focus";

    field.Focus();
    typeText("4");
    typeText("2");
    key(SDLK_BACKSPACE);
    typeText("7");
    // One poll handles the whole batch in order: "4", "42", backspace to "4", then "47".
    window.PollEvents(engine);
    EXPECT_EQ(field.Text(), "47");
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Return ends the editing: the field gives up the focus and SDL's text input is switched off
    // with it.
    key(SDLK_RETURN);
    window.PollEvents(engine);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowTest, ClosingQuits) {
    Engine running;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what an earlier test left unread
    SDL_PushEvent(&event);
    // A quit event is reported twice, by the false result that can end the caller's loop and by
    // the request recorded in the engine.
    EXPECT_FALSE(window.PollEvents(running));
    EXPECT_TRUE(running.QuitRequested());
}

// Escape is the game's Back key: it quits only through the back action, once the frame has shown
// that nothing in the game took it. A key held down repeats; the repeats are not new presses.
TEST_F(WindowTest, EscapeAndBackAreTheBackKey) {
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Engine running;
        int backs = 0;
        running.SetBackAction([&] { ++backs; });
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_PushEvent(&event);
        EXPECT_TRUE(window.PollEvents(running));
        // Polling only records the press. The back action runs in the Tick below, when nothing in
        // the game has taken it.
        EXPECT_TRUE(running.GetInput().backPressed);
        EXPECT_FALSE(running.QuitRequested());
        running.Tick();
        EXPECT_EQ(backs, 1);

        // The same event again, now marked as a repeat. The Tick has cleared the flag, so it would
        // be true here only if the repeat counted as a press.
        event.key.repeat = 1;
        SDL_PushEvent(&event);
        window.PollEvents(running);
        EXPECT_FALSE(running.GetInput().backPressed);
    }
}

TEST_F(WindowTest, PresentsTheGameViewLetterboxed) {
    test::FixtureSprites sprites;
    test::AddMainCamera(engine).background = {1.0f, 1.0f, 1.0f, 1.0f};
    window.Present(engine);
    Renderer& renderer = window.GetRenderer();
    // Positions are taken as parts of the renderer's own size. A bar covers 230 of 1000, or 23% of
    // the width, so a twentieth lies well inside the left one, and the middle lies in the white
    // view.
    const int w = renderer.Width(), h = renderer.Height();
    EXPECT_TRUE(test::Near(renderer.PixelAt(w / 2, h / 2), 255, 255, 255, 0));
    EXPECT_TRUE(test::Near(renderer.PixelAt(w / 20, h / 2), 0, 0, 0, 0));
}

} // namespace
} // namespace gp
