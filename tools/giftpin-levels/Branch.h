#pragma once

#include <nlohmann/json.hpp>

#include <functional>

namespace gp {

/// Runs `work` in a forked copy of this process and returns what it returned. The copy starts
/// from this process's exact state, so a level session set up once here can be played on in
/// many ways, each from the same moment, at the cost of a fork. The copy ends without running
/// destructors: nothing it changes reaches this process. Throws std::runtime_error, naming
/// `what`, when the copy fails, throws or dies.
nlohmann::json Branch(const char* what, const std::function<nlohmann::json()>& work);

} // namespace gp
