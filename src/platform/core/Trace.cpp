#include "platform/core/Trace.h"

#include <fstream>
#include <memory>

namespace gp {

namespace {
struct TraceState {
    std::unique_ptr<std::ofstream> file;
    std::function<void(const nlohmann::json&)> listener;
    std::function<Trace::Clock()> clock;
};

TraceState& State() {
    static TraceState state;
    return state;
}
} // namespace

bool Trace::Open(const std::filesystem::path& file, std::string& error) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::out | std::ios::trunc);
    if (!*out) {
        error = "cannot write the trace file " + file.string();
        return false;
    }
    State().file = std::move(out);
    return true;
}

void Trace::Close() {
    State().file.reset();
}
bool Trace::IsOpen() {
    return State().file != nullptr;
}

void Trace::SetListener(std::function<void(const nlohmann::json&)> listener) {
    State().listener = std::move(listener);
}

void Trace::SetClock(std::function<Clock()> clock) {
    State().clock = std::move(clock);
}

bool Trace::Enabled() {
    return State().file || State().listener;
}

void Trace::Emit(const char* ev, nlohmann::json fields) {
    TraceState& state = State();
    if (!state.file && !state.listener)
        return;
    const Clock clock = state.clock ? state.clock() : Clock{};
    nlohmann::json line = {
        {"t", clock.time}, {"rt", clock.realTime}, {"frame", clock.frame}, {"ev", ev}};
    for (auto& [key, value] : fields.items())
        line[key] = std::move(value);
    if (state.file)
        *state.file << line.dump() << std::endl; // a killed run keeps its last lines
    if (state.listener)
        state.listener(line);
}

} // namespace gp
