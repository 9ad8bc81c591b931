/*
 * Searches a parsed object tree by name with linear scans. Results point into the tree's own
 * vectors, so they last only until those vectors change.
 */
#include "platform/content/ObjectDesc.h"

#include "platform/core/TypeRegistry.h"

#include <utility>

namespace gp {

const FieldValue* ComponentDesc::Find(const std::string& field) const {
    for (const auto& value : fields)
        if (value.field->name == field)
            return &value;
    return nullptr;
}

const ObjectDesc* ObjectDesc::FindChild(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const auto& child : children) {
        if (child.name != first)
            continue;
        if (slash == std::string::npos)
            return &child;
        // A dead end does not stop the search, since siblings may share a name: for "a/b" with two
        // children named a, the second is tried when the first has no b.
        if (const ObjectDesc* deeper = child.FindChild(path.substr(slash + 1)))
            return deeper;
    }
    return nullptr;
}

ObjectDesc* ObjectDesc::FindChild(const std::string& path) {
    return const_cast<ObjectDesc*>(std::as_const(*this).FindChild(path));
}

const ComponentDesc* ObjectDesc::FindComponent(const std::string& type) const {
    for (const auto& component : components)
        if (component.type->name == type)
            return &component;
    return nullptr;
}

ComponentDesc* ObjectDesc::FindComponent(const std::string& type) {
    return const_cast<ComponentDesc*>(std::as_const(*this).FindComponent(type));
}

} // namespace gp
