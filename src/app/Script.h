#pragma once

#include "platform/core/Math.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace gp {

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
