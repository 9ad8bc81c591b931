/*
 * Interns tag names in one process-wide table, so a tag carries only an index and reads its text
 * back through it.
 */
#include "platform/core/TagId.h"

#include <deque>
#include <unordered_map>

namespace gp {

namespace {
struct TagTable {
    std::deque<std::string> names{"Untagged"}; // a deque keeps every name where it is
    // Index 0 matches a default TagId; this member reads names, so it must be declared after it.
    std::unordered_map<std::string_view, uint32_t> indices{{names.front(), 0}};
};

TagTable& Table() {
    static TagTable table;
    return table;
}
} // namespace

TagId::TagId() = default;

TagId::TagId(std::string_view name) {
    TagTable& table = Table();
    const auto found = table.indices.find(name);
    if (found != table.indices.end()) {
        m_index = found->second;
        return;
    }
    m_index = static_cast<uint32_t>(table.names.size());
    table.names.emplace_back(name);
    // The key views the stored name, since the caller's text may not last.
    table.indices.emplace(table.names.back(), m_index);
}

const std::string& TagId::Name() const {
    return Table().names[m_index];
}

} // namespace gp
