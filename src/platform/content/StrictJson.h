#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace gp {

/// Parses a content file's text, refusing a key given twice in one object (the parser would keep
/// the last quietly), nesting deeper than kMostJsonDepth and numbers past a double's range. A
/// problem goes to `fail` as one line ("key "a" appears twice in one object", or the parser's
/// message with its line and column); `fail` must throw.
nlohmann::json ParseStrictJson(const std::string& text,
                               const std::function<void(const std::string&)>& fail);

} // namespace gp
