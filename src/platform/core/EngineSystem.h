#pragma once

namespace gp {

/// A service the frame loop drives (physics, audio, prefs). Registered with Engine::AddSystem.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// One fixed physics step of `seconds` of scaled time.
    virtual void FixedStep(float /*seconds*/) {}
    /// After routines and destroys, once a frame, with the frame's real seconds.
    virtual void EndFrame(double /*realSeconds*/) {}
};

} // namespace gp
