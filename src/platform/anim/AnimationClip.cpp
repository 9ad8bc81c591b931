/*
 * Works out what a clip shows at a given moment and keeps no play state itself. The caller holds a
 * position, Advance moves it, TimeAt turns it into clip time and Sample reads a track there.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace gp {

TrackValue ClipTrack::Sample(float time) const {
    // Finds the first key strictly later than the time, so a time exactly on a key starts from
    // that key. The track needs at least one key.
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    if (next == times.begin())
        return values.front();
    if (next == times.end())
        return values.back();
    const size_t to = static_cast<size_t>(next - times.begin());
    const TrackValue& a = values[to - 1];
    if (interpolation == TrackInterpolation::Step)
        return a;
    const TrackValue& b = values[to];
    float u = (time - times[to - 1]) / (times[to] - times[to - 1]);
    if (interpolation == TrackInterpolation::Smooth)
        u = u * u * (3.0f - 2.0f * u);
    // Starting from a copy keeps the earlier key's sprite name, which cannot be blended.
    TrackValue out = a;
    for (size_t i = 0; i < out.numbers.size(); ++i)
        out.numbers[i] = a.numbers[i] + (b.numbers[i] - a.numbers[i]) * u;
    return out;
}

double AnimationClip::Advance(double position, double seconds, bool& ended) const {
    const double at = position + seconds;
    ended = false;
    switch (wrap) {
    case ClipWrap::Once:
        if (at >= length) {
            ended = true;
            return length;
        }
        return at;
    case ClipWrap::Loop:
        // With length 2, position 5 becomes 1; the length must be above zero.
        return std::fmod(at, static_cast<double>(length));
    case ClipWrap::PingPong:
        // The cycle is there and back, so positions run to twice the length; TimeAt turns position
        // 3 of a clip of length 2 into time 1.
        return std::fmod(at, 2.0 * length);
    }
    return at;
}

float AnimationClip::TimeAt(double position) const {
    if (wrap == ClipWrap::PingPong && position > length)
        return static_cast<float>(2.0 * length - position);
    return static_cast<float>(position);
}

const char* PropertyName(TrackProperty property) {
    switch (property) {
    case TrackProperty::Position:
        return "position";
    case TrackProperty::Scale:
        return "scale";
    case TrackProperty::Rotation:
        return "rotation";
    case TrackProperty::Color:
        return "color";
    case TrackProperty::Alpha:
        return "alpha";
    case TrackProperty::Sprite:
        return "sprite";
    case TrackProperty::Active:
        return "active";
    }
    return "position";
}

} // namespace gp
