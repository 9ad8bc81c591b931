/*
 * Starts the game through the shell, waits for it to end and loads what it left on disk. All of
 * that happens in the constructor, in a fixed order: folder, script, process, then status, stderr
 * and trace. The queries afterwards work only on the events held in memory.
 */
#include "HeadlessRun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

namespace gp::test {

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

HeadlessRun::HeadlessRun(const std::string& scene, const std::string& script) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_dir = pattern;
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the game reads it.
    std::ofstream(m_dir / "script.txt") << script;
    // The paths are quoted for the shell but the scene is not, so a scene name must be a single
    // plain word.
    const std::string command =
        "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + std::string(GIFTPIN_BINARY) +
        "' --headless --scene " + scene + " --script '" + (m_dir / "script.txt").string() +
        "' --trace '" + (m_dir / "trace.jsonl").string() + "' --prefs '" +
        (m_dir / "prefs").string() + "' 2> '" + (m_dir / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    // The raw value is a wait status, not an exit code; -1 lies outside the 0 to 255 a normal exit
    // can give.
    m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    m_stderr = ReadAll(m_dir / "stderr.txt");
    std::ifstream trace(m_dir / "trace.jsonl");
    // A missing trace leaves the list empty, while a line that is not valid JSON throws.
    for (std::string line; std::getline(trace, line);)
        if (!line.empty())
            m_events.push_back(nlohmann::json::parse(line));
}

HeadlessRun::~HeadlessRun() {
    fs::remove_all(m_dir);
}

std::vector<nlohmann::json> HeadlessRun::Events(const std::string& ev) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : m_events)
        if (event.value("ev", "") == ev)
            found.push_back(event);
    return found;
}

std::vector<std::string> HeadlessRun::Logs(const std::string& level) const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : Events("log"))
        if (event.value("level", "") == level)
            found.push_back(event.value("msg", ""));
    return found;
}

std::vector<std::string> HeadlessRun::PrefWrites() const {
    std::vector<std::string> found;
    // dump() writes JSON text, so the number 1 becomes key=1 and a string value keeps its quotes.
    for (const nlohmann::json& event : Events("pref"))
        found.push_back(event.value("key", "") + "=" + event["value"].dump());
    return found;
}

std::vector<std::string> HeadlessRun::Labels() const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : Events("label"))
        found.push_back(event.value("text", ""));
    return found;
}

nlohmann::json HeadlessRun::LastState() const {
    const auto states = Events("state");
    // An empty object, unlike a null, still lets Tagged() call value() on the result.
    return states.empty() ? nlohmann::json::object() : states.back();
}

std::string HeadlessRun::Tagged(const nlohmann::json& state, const std::string& tag) {
    for (const nlohmann::json& object : state.value("tagged", nlohmann::json::array()))
        if (object.value("tag", "") == tag)
            return object.value("path", "");
    return "";
}

} // namespace gp::test
