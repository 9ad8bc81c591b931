#pragma once

namespace gp {

/// Turns the display's refreshes into the game's frames of 1/60 s of real time when something
/// else (the browser) decides when to draw: a 60 Hz display gets one frame a refresh, a 120 Hz
/// one every second refresh, a 30 Hz one two a refresh. A refresh a little early or late still
/// counts as on time; after a long stall (a hidden tab) the game goes on where it was instead
/// of racing through the lost time.
class FramePacer {
public:
    /// Most frames run for one refresh; time beyond them is dropped.
    static constexpr int kMaxFramesPerRefresh = 4;

    /// The frames to run for a refresh that came `seconds` after the previous one.
    int Advance(double seconds);

private:
    double m_owed = 0.0; ///< real time not yet run as frames (negative: run ahead)
};

} // namespace gp
