#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace gp::test {

/// One run of the game binary headless: `giftpin --headless --scene <scene> --script ...
/// --trace ... --prefs <fresh folder>`, with the script given as text. The trace is read back
/// whole; the folder goes with the object.
class HeadlessRun {
public:
    HeadlessRun(const std::string& scene, const std::string& script);
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
    ~HeadlessRun();

    /// The process exit status and what it wrote to stderr.
    int Status() const { return m_status; }
    const std::string& Errors() const { return m_stderr; }

    /// Every trace event, in order.
    const std::vector<nlohmann::json>& AllEvents() const { return m_events; }
    /// Trace events of one kind, in order.
    std::vector<nlohmann::json> Events(const std::string& ev) const;
    /// Messages of the log at one level ("info", "warning", "error").
    std::vector<std::string> Logs(const std::string& level) const;
    /// Every "pref" event as "key=value", in order.
    std::vector<std::string> PrefWrites() const;
    /// The texts the label objects were given, in order.
    std::vector<std::string> Labels() const;
    /// The last "state" line.
    nlohmann::json LastState() const;
    /// The path of the first active object with the tag in a state line; empty when none.
    static std::string Tagged(const nlohmann::json& state, const std::string& tag);

private:
    std::filesystem::path m_dir;
    int m_status = -1;
    std::string m_stderr;
    std::vector<nlohmann::json> m_events;
};

} // namespace gp::test
