#pragma once

#include "platform/core/Math.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace gp {

/// The longest run a script or the command line may ask for: about 46 hours of frames, and
/// within the frame counter's range.
inline constexpr long long kMostScriptFrames = 10'000'000;
inline constexpr double kMostScriptSeconds = kMostScriptFrames / 60.0;
/// How far from the view a tap may be: world units for `tap`, pixels for `tapscreen`.
inline constexpr double kMostTapWorld = 10000.0;
inline constexpr double kMostTapPixels = 100000.0;

/// One line of a headless script.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Tap, TapScreen, Press, Type, Back, State, Pref, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0.0; ///< wait
    long long frames = 0; ///< frames
    Vec2 point;           ///< tap (world units), tapscreen (pixels)
    std::string name;     ///< press, type: the object's name; pref: the key
    std::string text;     ///< type: the text
    int value = 0;        ///< pref: the value
};

/// A parsed script: the `pref` lines before any other command come first, as `leadingPrefs`.
struct Script {
    std::vector<ScriptCommand> leadingPrefs;
    std::vector<ScriptCommand> commands;
};

/// Parses a script; throws std::runtime_error naming the file and line of the first bad line.
Script ParseScript(const std::string& text, const std::string& fileName);
Script LoadScript(const std::filesystem::path& file);

} // namespace gp
