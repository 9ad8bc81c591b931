/*
 * Owns the component type descriptions and finds them by registered name or by C++ type, giving
 * nullptr for unknown ones.
 */
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

namespace gp {

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const auto& f : fields)
        if (f.name == field)
            return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so registrars running during static initialisation find it ready.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    if (m_byName.count(info.name))
        throw std::logic_error("component type \"" + info.name + "\" registered twice");
    // Each info has its own allocation, so the map pointers and the returned reference survive
    // growth of the vector.
    m_types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo& added = *m_types.back();
    m_byName[added.name] = &added;
    // A C++ type added under a second name keeps its first entry here.
    m_byType.emplace(added.type, &added);
    return added;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

} // namespace gp
