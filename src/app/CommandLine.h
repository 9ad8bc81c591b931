#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gp {

/// What the game was asked to do on its command line.
struct Options {
    bool headless = false;
    bool verbose = false;
    std::string scene; ///< empty: the first scene of the game
    std::filesystem::path script;
    std::filesystem::path trace;
    std::filesystem::path prefsDir;   ///< empty: the user's data folder
    std::filesystem::path contentDir; ///< empty: the game's own content folder
    std::filesystem::path screenshot; ///< render offscreen, write a PNG, exit
    double screenshotAfter = 0.0;     ///< seconds of play before the screenshot
    unsigned long long seed = 1;
};

/// Reads the options; on a bad command line returns nothing and sets `error` to one message.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The usage text printed for --help and after a bad command line.
std::string Usage();

} // namespace gp
