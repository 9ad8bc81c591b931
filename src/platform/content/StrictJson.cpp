#include "platform/content/StrictJson.h"

#include "platform/content/ContentLimits.h"

#include <set>
#include <stdexcept>
#include <vector>

namespace gp {

nlohmann::json ParseStrictJson(const std::string& text,
                               const std::function<void(const std::string&)>& fail) {
    using json = nlohmann::json;
    // An author who wrote one key twice meant one of them; saying so beats guessing which.
    std::vector<std::set<std::string>> keys;
    auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kMostJsonDepth)
            fail("arrays and objects nested more than " + std::to_string(kMostJsonDepth) + " deep");
        if (event == json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == json::parse_event_t::object_end)
            keys.pop_back();
        else if (event == json::parse_event_t::key &&
                 !keys.back().insert(parsed.get<std::string>()).second)
            fail("key " + parsed.dump() + " appears twice in one object");
        return true;
    };
    try {
        return json::parse(text, callback);
    } catch (const json::exception& e) {
        // A parse error, or a number past the range of a double (out_of_range).
        const std::string what = e.what();
        const auto start = what.find("] ");
        fail(start == std::string::npos ? what : what.substr(start + 2));
    }
    throw std::logic_error("ParseStrictJson: fail returned");
}

} // namespace gp
