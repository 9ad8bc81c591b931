#pragma once

#include "platform/anim/AnimationClip.h"

#include <string>

namespace gp {

/// Reads and checks the text of one clip file:
///   {"length": 1.0, "wrap": "once" | "loop" | "pingpong",
///    "tracks": [{"path": "Face", "property": "scale", "interpolation": "smooth",
///                "keys": [[0, [1, 1]], [0.5, [1.1, 0.9]]]}]}
/// `file` is how messages name the file ("content/clips/Bomb.json"). A fault throws one
/// ContentError naming the file, the track, the field, what was found and what was expected.
AnimationClip ReadClip(const std::string& text, const std::string& name, const std::string& file);

} // namespace gp
