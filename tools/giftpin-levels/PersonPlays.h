#pragma once

#include "TimedPlay.h"

#include <cstdint>
#include <vector>

namespace gp {

/// The waits between taps, in frames, that a winning order must win at: from a tenth of a
/// second to three seconds.
extern const std::vector<int> kPaceFrames;

/// Taps the pins of the order, the given frames apart, the first that long after the pins take
/// taps; a pin that refuses its tap is tapped again at the same pace before the next. The
/// session must be at the moment the pins take taps.
PlayRecord PlayAtPace(LevelSession& session, const std::vector<int>& order, int frames);

/// An impatient player, drawn from the seed: pins in a random order, random waits, double taps,
/// taps while a pin still slides, a pause and resume, until the level is decided or the taps
/// run out. The session must be at the moment the pins take taps.
PlayRecord PlayImpatiently(LevelSession& session, std::uint32_t seed);

} // namespace gp
