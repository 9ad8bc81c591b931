#pragma once

#include <array>
#include <string>
#include <vector>

namespace gp {

/// What a clip does when its time reaches its length: stop there, start again, or run back.
enum class ClipWrap { Once, Loop, PingPong };

/// The property of a scene object that one track drives.
enum class TrackProperty { Position, Scale, Rotation, Color, Alpha, Sprite, Active };

/// How a track goes from one key to the next: straight, held until the next key, or eased in
/// and out of each key.
enum class TrackInterpolation { Linear, Step, Smooth };

/// One key's value: up to four numbers (position and scale x, y; rotation in degrees; colour
/// r, g, b, a; alpha; active as 0 or 1) or, for sprite tracks, a sprite name.
struct TrackValue {
    std::array<float, 4> numbers{};
    std::string sprite;
};

/// One property of one object under the player, keyed over the clip's time.
struct ClipTrack {
    /// From the player's object: "" is the object itself, "Face/Eyes" walks down through
    /// children by name, ".." steps up to the parent ("../Face" is a sibling).
    std::string path;
    TrackProperty property = TrackProperty::Position;
    TrackInterpolation interpolation = TrackInterpolation::Linear;
    std::vector<float> times;       ///< increasing, within 0..length
    std::vector<TrackValue> values; ///< one per time

    /// The value at a time of the clip: the first key's before it, the last key's after it.
    TrackValue Sample(float time) const;
};

/// An animation of an object tree, read from content/clips/<name>.json.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<ClipTrack> tracks;

    /// The play position `seconds` after `position`; sets `ended` when a once clip reaches its
    /// end (the position then stays at the length). Loops keep the position within one cycle.
    double Advance(double position, double seconds, bool& ended) const;
    /// The clip time that a play position shows (a ping-pong clip runs back in its second half).
    float TimeAt(double position) const;
};

/// Its name in clip files: "position", "scale", ...
const char* PropertyName(TrackProperty property);

} // namespace gp
