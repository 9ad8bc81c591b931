#include "platform/core/Parse.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gp {

std::optional<int32_t> ParseInt32(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    // from_chars takes a '-' but not a '+', and a '+' must not hide a second sign.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }

    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    // The browser build's C++ library has no from_chars for floating point, so strtod reads the
    // number once the characters are known to be a plain decimal: strtod alone would also take
    // spaces, a '+', "inf", "nan" and hexadecimal.
    if (text.empty() || text.front() == '+' ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    const std::string copy(text);
    char* stop = nullptr;
    const double value = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace gp
