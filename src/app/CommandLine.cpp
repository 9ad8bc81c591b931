/*
 * Turns the argument list into one Options value, or into a single error message if something does
 * not fit. ParseCommandLine walks the list once from left to right; an option that takes a value
 * pulls the next argument through a small lambda that also moves the index on. When an option is
 * repeated, the later value replaces the earlier one. The rule that ties two options together is
 * checked only after the loop, so their order does not matter.
 */
#include "app/CommandLine.h"

#include "app/Script.h"
#include "platform/core/Parse.h"

#include <charconv>

namespace gp {

namespace {

bool ParseSeconds(const std::string& text, double& out) {
    const std::optional<double> seconds = ParseNumber(text);
    // Both ends are allowed. The upper one, 10,000,000 / 60 or about 166,666.67 seconds, keeps the
    // later conversion to frames (seconds * 60) near ten million, well inside an int.
    if (!seconds || *seconds < 0.0 || *seconds > kMostScriptSeconds)
        return false;
    out = *seconds;
    return true;
}

bool ParseSeed(const std::string& text, unsigned long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // check against the end rejects it. It takes no minus sign for an unsigned type, and a number
    // too large comes back as an error in ec.
    return !text.empty() && ec == std::errc() && ptr == end;
}

} // namespace

std::string Usage() {
    return "usage: giftpin [--headless] [--scene NAME] [--script FILE] [--trace FILE] [--seed N]\n"
           "               [--prefs DIR] [--content DIR] [--screenshot FILE [--after SECONDS]]\n"
           "               [--verbose]\n"
           "       giftpin --version | --help\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> const std::string* {
            // An argument that starts with "--" counts as the next option, never as a value:
            // "--scene --verbose" reports that --scene needs a scene name. A single dash passes,
            // so "-5" reaches the number parser and is refused there.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = arg + " needs " + what;
                return nullptr;
            }
            // Moving i makes the loop skip the value. The reference arg was bound before this, so
            // it still names the option in the comparisons and messages that follow.
            return &args[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--scene") {
            const std::string* v = value("a scene name");
            if (!v)
                return std::nullopt;
            options.scene = *v;
        } else if (arg == "--script" || arg == "--trace" || arg == "--prefs" ||
                   arg == "--content" || arg == "--screenshot") {
            const bool folder = arg == "--prefs" || arg == "--content";
            const std::string* v = value(folder ? "a folder" : "a file");
            if (!v)
                return std::nullopt;
            if (arg == "--script")
                options.script = *v;
            else if (arg == "--trace")
                options.trace = *v;
            else if (arg == "--prefs")
                options.prefsDir = *v;
            else if (arg == "--content")
                options.contentDir = *v;
            else
                options.screenshot = *v;
        } else if (arg == "--seed") {
            const std::string* v = value("a whole number");
            if (!v)
                return std::nullopt;
            if (!ParseSeed(*v, options.seed)) {
                error = "--seed needs a whole number of 0 or more, found \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--after") {
            const std::string* v = value("a number of seconds");
            if (!v)
                return std::nullopt;
            if (!ParseSeconds(*v, options.screenshotAfter)) {
                error = "--after needs a number of seconds from 0 to " +
                        std::to_string(static_cast<long long>(kMostScriptSeconds)) + ", found \"" +
                        *v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // An explicit "--after 0" without a screenshot passes, because it equals the default.
    if (options.screenshotAfter > 0.0 && options.screenshot.empty()) {
        error = "--after goes with --screenshot";
        return std::nullopt;
    }
    return options;
}

} // namespace gp
