#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace gp {

/// Where in a content file something is: the file, the object path, and the component, field or
/// key being read. Every loader message starts with it.
struct ContentPlace {
    explicit ContentPlace(std::string inFile = {}, std::string inObject = {})
        : file(std::move(inFile)), object(std::move(inObject)) {}

    std::string file;      ///< "content/levels/level3.json"
    std::string object;    ///< "level3/Pins/Pin2"; empty for the file itself
    std::string component; ///< "keyTrigger"
    std::string field;     ///< a component's field
    std::string key;       ///< an object's own key ("position", "set")

    /// `content/levels/level3.json: object "level3/Pins/Pin2", component keyTrigger, field "x"`.
    std::string Describe() const;
    ContentPlace WithKey(std::string name) const;
    ContentPlace WithComponent(std::string type) const;
    ContentPlace WithField(std::string name) const;
};

/// Throws the one ContentError for a fault at the place.
[[noreturn]] void Fail(const ContentPlace& place, const std::string& what);
/// Throws `found <value>, expected <expected>` at the place.
[[noreturn]] void FailFound(const ContentPlace& place, const nlohmann::json& found,
                            const std::string& expected);
/// A value as the author wrote it, shortened when long.
std::string Shown(const nlohmann::json& value);

} // namespace gp
