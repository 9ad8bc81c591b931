#pragma once

#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gp {

struct FieldInfo;
struct TypeInfo;

/// One authored value of a component field, checked against the field's type.
struct FieldValue {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
    /// How many parents above the owning object its reference paths start; one past the top
    /// object of a scene file means the scene's list of roots.
    int scopeUp = 0;
};

/// A component as a content file describes it.
struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;

    /// The value authored for the field, or nullptr.
    const FieldValue* Find(const std::string& field) const;
};

/// A parsed and checked object tree: prefabs and macros are already expanded, so making it is
/// a plain walk.
struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool keep = false;
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;

    /// The child with the name, or a path "a/b" through children, found the way
    /// SceneObject::FindChild finds it; nullptr if none.
    const ObjectDesc* FindChild(const std::string& path) const;
    ObjectDesc* FindChild(const std::string& path);
    /// The first component of the type name, or nullptr.
    const ComponentDesc* FindComponent(const std::string& type) const;
    ComponentDesc* FindComponent(const std::string& type);
};

/// A parsed and checked scene file: its root objects in file order.
struct SceneDesc {
    std::string name;
    std::vector<ObjectDesc> objects;
};

} // namespace gp
