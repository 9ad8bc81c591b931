#pragma once

namespace gp {

/// A service the frame loop drives (physics, audio, prefs). Registered with Engine::AddSystem.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// At the start of every frame, after the clock advances and before any start or update:
    /// this frame's input is complete (the UI takes the pointer here).
    virtual void BeginFrame() {}
    /// One fixed physics step of `seconds` of scaled time.
    virtual void FixedStep(float /*seconds*/) {}
    /// After routines and destroys, once a frame, with the frame's real seconds.
    virtual void EndFrame(double /*realSeconds*/) {}
};

} // namespace gp
