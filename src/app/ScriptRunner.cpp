/*
 * Carries out parsed script commands on a live engine. Run hands the commands in order to Execute,
 * which runs frames, fills in the engine's Input for one tick, or acts directly on a control, the
 * stores or the trace. Controls are looked up by name and must be reachable for a player,
 * otherwise the command throws with its script line. ApplyLeadingPrefs is separate because its
 * values have to be in place before the first scene loads.
 */
#include "app/ScriptRunner.h"

#include "app/StateDump.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <stdexcept>

namespace gp {

namespace {
[[noreturn]] void Fail(const ScriptCommand& command, const std::string& what) {
    throw std::runtime_error("script line " + std::to_string(command.line) + ": " + what);
}

// Whether a player could use the control now: it is the UI's topmost target at its own
// centre, so it is active and enabled, its canvas shows and no panel lies over it.
bool Usable(Engine& engine, Component& control) {
    const UiBox box = BoxOf(control.Object(), engine.GetInput().screenSize);
    // Only the centre is probed: a box at x 100 with width 40 is tested at x 120. A panel that
    // covers just an edge therefore does not make the control unusable.
    return UiSystem::TargetAt(engine, {box.x + box.w / 2.0f, box.y + box.h / 2.0f}) == &control;
}

// The control named by the command, when a player could use it now.
template <class C>
C& UsableControl(Engine& engine, const ScriptCommand& command, const char* kind) {
    SceneObject* object = engine.Find(command.name);
    // A missing object and an object without a component of the wanted type end in the same
    // message.
    C* control = object ? object->GetComponent<C>() : nullptr;
    if (!control)
        Fail(command, std::string("no active ") + kind + " named \"" + command.name + "\"");
    if (!Usable(engine, *control))
        Fail(command, std::string("the ") + kind + " \"" + command.name +
                          "\" cannot be used now: it is disabled, its canvas is hidden or "
                          "something covers it");
    return *control;
}
} // namespace

void ScriptRunner::ApplyLeadingPrefs(const Script& script) {
    for (const ScriptCommand& pref : script.leadingPrefs)
        m_prefs.SetInt(pref.name, pref.value);
    // Flushed once, after the whole batch; a pref command further down the script only sets its
    // value.
    m_prefs.Flush();
}

void ScriptRunner::Run(const Script& script) {
    for (const ScriptCommand& command : script.commands) {
        // Asked before each command, so the rest is also skipped when the game itself requests the
        // quit during a wait.
        if (m_engine.QuitRequested())
            return;
        Execute(command);
    }
}

void ScriptRunner::Execute(const ScriptCommand& command) {
    using K = ScriptCommand::Kind;
    switch (command.kind) {
    case K::Wait:
        // Rounds to the nearest frame at 60 per second: 0.5 gives 30, 0.01 (0.6 of a frame) gives
        // 1, and 0.008 gives 0. The parser's limit of 10,000,000 frames keeps the cast to int in
        // range.
        m_engine.RunFrames(static_cast<int>(std::llround(command.seconds * 60.0)));
        break;
    case K::Frames:
        m_engine.RunFrames(static_cast<int>(command.frames));
        break;
    case K::Tap: {
        // Looked up anew for each tap, since an earlier command may have led to another scene.
        const Camera* camera = Camera::Main(m_engine);
        if (!camera)
            Fail(command, "tap needs a camera tagged \"MainCamera\" in the scene");
        TapAtScreen(camera->WorldToScreenPoint(command.point));
        break;
    }
    case K::TapScreen:
        TapAtScreen(command.point);
        break;
    case K::Press:
        Press(command);
        break;
    case K::Type:
        Type(command);
        break;
    case K::Back:
        // Set before the tick, so that the frame run here is the one that finds the key pressed.
        m_engine.GetInput().backPressed = true;
        m_engine.Tick();
        break;
    case K::State:
        Trace::Emit("state", StateOf(m_engine));
        break;
    case K::Pref:
        m_prefs.SetInt(command.name, command.value);
        break;
    case K::Quit:
        m_engine.Quit();
        break;
    }
}

// Runs one frame with the pointer down, then sets the release without running another. The release
// waits for the next tick, whichever command causes it, so a script that depends on it needs a
// "frames 1" or a wait afterwards. With two taps in a row, the first release falls into the same
// frame as the second press.
void ScriptRunner::TapAtScreen(Vec2 screen) {
    Input& input = m_engine.GetInput();
    input.pointerScreen = screen;
    input.pointerDown = true;
    input.pointerHeld = true;
    m_engine.Tick();
    input.pointerHeld = false;
    input.pointerUp = true;
}

void ScriptRunner::Press(const ScriptCommand& command) {
    // The lookup throws before Click is reached, so a hidden or covered button is not triggered.
    UsableControl<Button>(m_engine, command, "control").Click();
}

void ScriptRunner::Type(const ScriptCommand& command) {
    UsableControl<InputField>(m_engine, command, "input field").SetText(command.text);
}

} // namespace gp
