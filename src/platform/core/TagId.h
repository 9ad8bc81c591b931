#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gp {

/// A scene object's tag, interned: every distinct name gets one number for the life of the
/// process, so two tags compare as two numbers. Make one from a name once (a table's rows, a
/// component's set-up) and compare it as often as reports come. Main thread only, as the scene.
class TagId {
public:
    /// The tag of an object that was never given one, "Untagged".
    TagId();
    explicit TagId(std::string_view name);

    const std::string& Name() const;
    bool operator==(const TagId&) const = default;

private:
    uint32_t m_index = 0;
};

} // namespace gp
