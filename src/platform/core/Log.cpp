/*
 * Funnels the three severity calls through Write, which labels stderr and trace output with the
 * same level name.
 */
#include "platform/core/Log.h"

#include "platform/core/Trace.h"

#include <cstdio>

namespace gp {

namespace {
bool g_verbose = false;
}

void Log::Info(const std::string& message) {
    Write(Level::Info, message);
}
void Log::Warning(const std::string& message) {
    Write(Level::Warning, message);
}
void Log::Error(const std::string& message) {
    Write(Level::Error, message);
}

void Log::SetVerbose(bool verbose) {
    g_verbose = verbose;
}

const char* Log::LevelName(Level level) {
    switch (level) {
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, so callers still
    // get a printable string.
    return "info";
}

void Log::Write(Level level, const std::string& message) {
    if (level != Level::Info || g_verbose)
        std::fprintf(stderr, "giftpin %s: %s\n", LevelName(level), message.c_str());
    // Stays outside the condition above, so an Info message that is not printed is still traced.
    Trace::Emit("log", {{"level", LevelName(level)}, {"msg", message}});
}

} // namespace gp
