#pragma once

#include "app/Script.h"

namespace gp {

class Engine;
class Prefs;

/// Plays a script against a running engine, one command after another. `tap` and `tapscreen`
/// put the pointer down for the next frame and run that frame, as `back` does with the Back
/// key; `press` and `type` act between frames, as an event would; `wait` and `frames` run
/// frames.
class ScriptRunner {
public:
    ScriptRunner(Engine& engine, Prefs& prefs) : m_engine(engine), m_prefs(prefs) {}

    /// Writes the `pref` lines that stand before every other command (before the first scene).
    void ApplyLeadingPrefs(const Script& script);
    /// Runs every command; throws std::runtime_error naming the line of a command that cannot
    /// be carried out (no such control, say). Stops early after `quit`.
    void Run(const Script& script);

private:
    void Execute(const ScriptCommand& command);
    void TapAtScreen(Vec2 screen);
    void Press(const ScriptCommand& command);
    void Type(const ScriptCommand& command);

    Engine& m_engine;
    Prefs& m_prefs;
};

} // namespace gp
