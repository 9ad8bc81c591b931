#include "platform/core/Trace.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

namespace gp {

namespace {
struct TraceState {
    std::unique_ptr<std::ofstream> file;
    std::filesystem::path path;
    std::string writeError;
    std::function<void(const nlohmann::json&)> listener;
    std::function<Trace::Clock()> clock;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// The length of the valid UTF-8 sequence at the start of text, 0 when it is not one (a stray
// continuation byte, an overlong form, a surrogate or a code point past U+10FFFF).
size_t Utf8SequenceAt(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < least || surrogate || point > 0x10FFFF ? 0 : length;
}

// Text from outside (a stored key, a script's word) need not be UTF-8, which JSON must be:
// each byte that is not part of a valid sequence is written as the four characters \xNN.
std::string EscapeInvalidUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceAt(std::string_view(text).substr(i));
        if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escaped;
            i += 1;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

nlohmann::json Escaped(const nlohmann::json& value) {
    if (value.is_string())
        return EscapeInvalidUtf8(value.get<std::string>());
    if (value.is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& item : value)
            list.push_back(Escaped(item));
        return list;
    }
    if (value.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, item] : value.items())
            object[EscapeInvalidUtf8(key)] = Escaped(item);
        return object;
    }
    return value;
}

// The first failed write is the one the run reports; the lines after it are lost too.
void NoteWriteFailure(TraceState& state) {
    if (state.writeError.empty())
        state.writeError = "cannot write the trace file " + state.path.string() + " (" +
                           std::error_code(errno, std::system_category()).message() + ")";
}

// The line's text; a line with invalid UTF-8 in it is escaped first, so it never ends the run.
std::string Dumped(nlohmann::json& line) {
    try {
        return line.dump();
    } catch (const nlohmann::json::type_error&) {
        line = Escaped(line);
        return line.dump();
    }
}
} // namespace

bool Trace::Open(const std::filesystem::path& file, std::string& error) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::out | std::ios::trunc);
    if (!*out) {
        error = "cannot write the trace file " + file.string();
        return false;
    }
    State().file = std::move(out);
    State().path = file;
    State().writeError.clear();
    return true;
}

void Trace::Close() {
    TraceState& state = State();
    if (state.file) {
        state.file->close();
        if (state.file->fail())
            NoteWriteFailure(state);
    }
    state.file.reset();
}

std::string Trace::WriteError() {
    return State().writeError;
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
    if (state.file && !(*state.file << Dumped(line) << std::endl)) // a killed run keeps its lines
        NoteWriteFailure(state);
    if (state.listener)
        state.listener(line);
}

} // namespace gp
