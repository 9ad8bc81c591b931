#pragma once

#include <nlohmann/json.hpp>

namespace gp {

class Engine;

/// The fields of every live single registered instance, by their authored names, and every
/// active tagged object with its position: what a `state` line of the trace shows.
nlohmann::json StateOf(const Engine& engine);

} // namespace gp
