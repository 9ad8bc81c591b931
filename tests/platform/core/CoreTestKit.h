#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gp::coretest {

/// Every trace event sent while it lives.
class TraceLog {
public:
    TraceLog() {
        Trace::SetListener([this](const nlohmann::json& event) { events.push_back(event); });
    }
    ~TraceLog() { Trace::SetListener(nullptr); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    /// The events named `ev`, in the order they were sent.
    std::vector<nlohmann::json> Of(const std::string& ev) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& event : events)
            if (event["ev"] == ev)
                found.push_back(event);
        return found;
    }
    /// The messages of the log events at the level ("info", "warning", "error").
    std::vector<std::string> Messages(const std::string& level) const {
        std::vector<std::string> found;
        for (const nlohmann::json& event : Of("log"))
            if (event["level"] == level)
                found.push_back(event["msg"]);
        return found;
    }

    std::vector<nlohmann::json> events;
};

/// Writes "label.Call" into a shared journal for every lifecycle call it receives, then runs the
/// action the test set for that call ("Create", "Enable", "Start", "Update", "Disable",
/// "Destroy", "Quit").
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string label)
        : m_journal(journal), m_label(std::move(label)) {}

    std::map<std::string, std::function<void()>> on;

    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override { Note("Update"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const std::string& call) {
        m_journal.push_back(m_label + "." + call);
        if (auto it = on.find(call); it != on.end())
            it->second();
    }

    std::vector<std::string>& m_journal;
    std::string m_label;
};

/// The entries of the journal for one call, in order: Calls(journal, "Start") gives
/// {"A.Start", "B.Start"}.
inline std::vector<std::string> Calls(const std::vector<std::string>& journal,
                                      const std::string& call) {
    std::vector<std::string> found;
    const std::string suffix = "." + call;
    for (const std::string& entry : journal)
        if (entry.size() > suffix.size() && entry.ends_with(suffix))
            found.push_back(entry);
    return found;
}

/// An engine with a trace log and a journal that outlive it, so the calls made while the
/// engine shuts down land somewhere.
class CoreTest : public ::testing::Test {
protected:
    /// A new object (under `parent`, or a root) with a probe labelled by the object's name.
    Probe& MakeProbe(const std::string& name, SceneObject* parent = nullptr) {
        return AddProbe(engine.CreateObject(name, parent));
    }
    Probe& AddProbe(SceneObject& object) {
        return object.AddComponent<Probe>(journal, object.Name());
    }
    /// The journal's entries since the last call.
    std::vector<std::string> TakeJournal() {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    TraceLog trace;
    std::vector<std::string> journal;
    Engine engine;
};

} // namespace gp::coretest
