#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace gp {

/// The run's trace: one JSON object a line, each stamped with the game time `t`, the real
/// time `rt` and the `frame` of the engine that is running. Off until a file is opened.
class Trace {
public:
    struct Clock {
        double time = 0.0;
        double realTime = 0.0;
        long long frame = 0;
    };

    /// Starts writing to the file, replacing it. Returns false, with a message, when it cannot.
    static bool Open(const std::filesystem::path& file, std::string& error);
    /// Closes the file; a write that failed on the way is kept for WriteError.
    static void Close();
    static bool IsOpen();
    /// What went wrong writing the file opened last (a full disk, say); empty when nothing did.
    static std::string WriteError();

    /// Sends every event to the listener as well (tests read events without a file).
    static void SetListener(std::function<void(const nlohmann::json&)> listener);
    /// Where the time stamps come from; the engine sets this while it runs.
    static void SetClock(std::function<Clock()> clock);

    /// Writes one event `ev` with the given fields, when the trace is on.
    static void Emit(const char* ev, nlohmann::json fields = nlohmann::json::object());
    static bool Enabled();
};

} // namespace gp
