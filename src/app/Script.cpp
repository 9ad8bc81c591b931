/*
 * Turns script text into ScriptCommand values without running anything. LoadScript reads the file
 * and passes its text to ParseScript, which cuts comments, splits each line into words and hands
 * it to ParseLine. ParseLine chooses by the first word and checks the arguments through
 * LineParser, whose errors carry the file name and line number. The first bad line throws, so a
 * caller never gets half a script.
 */
#include "app/Script.h"

#include "platform/core/Parse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace gp {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Formats limits for error messages without trailing zeros: 10000 shows as "10000" and 10,000,000
// / 60 as "166666.6667". Ten significant digits with sign, point and exponent fit the 32
// characters easily.
std::string Shown(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

// Holds the words of one line together with its place in the file, for checks and error messages.
// Word 0 is the command itself, so arguments start at index 1. Word and Number index without a
// bounds check; the number of words must be checked before they are called.
class LineParser {
public:
    LineParser(const std::string& file, int line, std::vector<std::string> words)
        : m_file(file), m_line(line), m_words(std::move(words)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(m_file + ":" + std::to_string(m_line) + ": " + what);
    }
    void Count(size_t arguments, const char* usage) const {
        // The extra one is the command word: "tap 3 4" has three words and passes Count(2).
        if (m_words.size() != arguments + 1)
            Fail(std::string("expected \"") + usage + "\"");
    }
    /// The number at the index, which must lie from `least` to `most`.
    double Number(size_t index, const std::string& what, double least, double most) const {
        const std::optional<double> value = ParseNumber(m_words[index]);
        if (!value || *value < least || *value > most)
            Fail("expected " + what + " from " + Shown(least) + " to " + Shown(most) +
                 ", found \"" + m_words[index] + "\"");
        return *value;
    }
    const std::string& Word(size_t index) const { return m_words[index]; }

private:
    // Only a reference, so the parser must not outlive the caller's string. ParseLine keeps its
    // parser as a local, which satisfies this.
    const std::string& m_file;
    int m_line;
    std::vector<std::string> m_words;
};

ScriptCommand ParseLine(const std::string& raw, std::vector<std::string> words,
                        const std::string& file, int lineNumber) {
    const std::string verb = words[0];
    // The words are copied rather than moved, because the "type" branch still asks for their count
    // below.
    LineParser p(file, lineNumber, words);
    ScriptCommand c;
    c.line = lineNumber;
    using K = ScriptCommand::Kind;
    if (verb == "wait") {
        p.Count(1, "wait SECONDS");
        c.kind = K::Wait;
        c.seconds = p.Number(1, "seconds", 0.0, kMostScriptSeconds);
    } else if (verb == "frames") {
        p.Count(1, "frames N");
        c.kind = K::Frames;
        const double n =
            p.Number(1, "a whole number of frames", 0.0, static_cast<double>(kMostScriptFrames));
        // The range check lets 2.5 through; its floor is 2, so it is refused here. What remains is
        // a whole number of at most 10,000,000, which converts to long long exactly.
        if (n != std::floor(n))
            p.Fail("expected a whole number of frames, found \"" + p.Word(1) + "\"");
        c.frames = static_cast<long long>(n);
    } else if (verb == "tap" || verb == "tapscreen") {
        const bool world = verb == "tap";
        p.Count(2, world ? "tap X Y" : "tapscreen X Y");
        c.kind = world ? K::Tap : K::TapScreen;
        // The range runs from -most to most, so a tap may lie outside the view on any side.
        const double most = world ? kMostTapWorld : kMostTapPixels;
        const std::string what = world ? "a world coordinate" : "a pixel coordinate";
        c.point = {static_cast<float>(p.Number(1, what, -most, most)),
                   static_cast<float>(p.Number(2, what, -most, most))};
    } else if (verb == "press") {
        p.Count(1, "press NAME");
        c.kind = K::Press;
        c.name = p.Word(1);
    } else if (verb == "type") {
        // Count does not fit here, since the text may have any number of words or none. Only the
        // name is required.
        if (words.size() < 2)
            p.Fail("expected \"type NAME TEXT\"");
        c.kind = K::Type;
        c.name = p.Word(1);
        // The text is the rest of the line after the name, and may be empty.
        const size_t nameAt = raw.find(c.name, raw.find("type") + 4);
        // Cutting the line itself instead of joining the words keeps the spacing inside the text.
        // The search for the name began after the verb, so an object named "e" is not found inside
        // "type".
        std::string rest = raw.substr(nameAt + c.name.size());
        const size_t first = rest.find_first_not_of(" \t");
        const size_t last = rest.find_last_not_of(" \t\r");
        c.text = first == std::string::npos ? "" : rest.substr(first, last - first + 1);
    } else if (verb == "back") {
        p.Count(0, "back");
        c.kind = K::Back;
    } else if (verb == "state") {
        p.Count(0, "state");
        c.kind = K::State;
    } else if (verb == "pref") {
        p.Count(2, "pref KEY VALUE");
        c.kind = K::Pref;
        c.name = p.Word(1);
        auto value = ParseInt32(p.Word(2));
        if (!value)
            p.Fail("expected a 32-bit whole number, found \"" + p.Word(2) + "\"");
        c.value = *value;
    } else if (verb == "quit") {
        p.Count(0, "quit");
        c.kind = K::Quit;
    } else {
        p.Fail("unknown command \"" + verb + "\"");
    }
    return c;
}

} // namespace

Script ParseScript(const std::string& text, const std::string& fileName) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are skipped, so the numbers in error messages match the file.
        ++lineNumber;
        // The cut applies anywhere in the line, even inside the text of a "type" command: "type
        // Name a#b" types only "a".
        const size_t hash = raw.find('#');
        const std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        // Blank is what the word splitter finds no word in: any white space, \v and \f too.
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        ScriptCommand command = ParseLine(line, std::move(words), fileName, lineNumber);
        // The empty command list serves as the marker for "still at the top". With "pref A 1",
        // "wait 1", "pref B 2", A goes to leadingPrefs, while the wait and B go to commands in
        // that order.
        if (command.kind == ScriptCommand::Kind::Pref && script.commands.empty())
            script.leadingPrefs.push_back(std::move(command));
        else
            script.commands.push_back(std::move(command));
    }
    return script;
}

Script LoadScript(const std::filesystem::path& file) {
    // A folder opens as a stream that reads nothing; a pipe (a shell's <(...)) is a fine script.
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        throw std::runtime_error("cannot read the script " + file.string() +
                                 ": it is a folder, expected a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the script " + file.string() + ": " +
                                 std::error_code(errno, std::system_category()).message());
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The check is on the file stream. An empty file sets the fail state of the buffer only, so it
    // passes and gives a script without commands.
    if (in.bad())
        throw std::runtime_error("cannot read the script " + file.string());
    return ParseScript(buffer.str(), file.string());
}

} // namespace gp
