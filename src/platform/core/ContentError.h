#pragma once

#include <stdexcept>
#include <string>

namespace gp {

/// A content file that cannot be used: the message names the file, the object path, the field,
/// what was found and what was expected.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace gp
