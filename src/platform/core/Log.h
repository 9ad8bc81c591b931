#pragma once

#include <string>

namespace gp {

/// The game's log: information, warning and error. Every message also goes to the trace.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(Level level, const std::string& message);

    /// Information messages are printed to stderr only when verbose; warnings and errors always.
    static void SetVerbose(bool verbose);
    static const char* LevelName(Level level);
};

} // namespace gp
