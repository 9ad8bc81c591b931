#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gp {

/// The 32-bit whole number that the text spells: an optional '+' or '-' and decimal digits,
/// with ASCII spaces allowed around them as in a typed field. Empty when the text is anything
/// else or the number does not fit in 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text);

/// The finite number that the text spells in decimal notation: an optional '-', digits with an
/// optional point, and an optional exponent ("2", "-0.5", "1e3"). Empty for anything else,
/// spaces, a '+', "inf", "nan" and hexadecimal included.
std::optional<double> ParseNumber(std::string_view text);

} // namespace gp
