#pragma once

namespace gp {

/// The clock of one engine: advanced once a frame by the frame loop, read by everyone.
struct Time {
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kFixedStep = 0.02;

    double time = 0.0;        ///< scaled game seconds since start
    double realTime = 0.0;    ///< real seconds since start
    float deltaTime = 0.0f;   ///< scaled seconds of this frame
    float timeScale = 1.0f;   ///< 0 stops game time and physics
    long long frameCount = 0; ///< frames run so far
    int sleepTimeout = 0;     ///< the screen's sleep time-out setting, kept for the ad controller
};

} // namespace gp
