#pragma once

#include "platform/content/ContentPlace.h"
#include "platform/content/ObjectDesc.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace gp {

/// Finds a prefab for the file being read; throws ContentError at `user` when it is missing or
/// uses itself.
using PrefabLookup =
    std::function<const ObjectDesc&(const std::string& name, const ContentPlace& user)>;

// The format. A scene file is {"objects": [<object>, ...]}; a level template or a prefab is one
// <object>:
//   {"name": "Santa", "tag": "Player", "layer": 0, "active": true, "keep": false,
//    "position": [x, y], "rotation": degrees, "scale": [sx, sy],
//    "components": [{"type": "Camera", "enabled": true, "orthographicSize": 20}],
//    "children": [<object>, ...]}
// Only "name" is needed. A prefab use {"prefab": "Santa", ...} starts from the prefab's tree: its
// own keys override the root's, "set": {"Face/SpriteRenderer.sprite": "x", "Rigidbody2D.mass": 2}
// overrides fields inside the tree, "components" and "children" are added after the prefab's.
// "fill": {"prefab", "from", "to", "step", "jitter"} adds copies over a rectangle in hex-offset
// rows; "row": {"prefab", "from", "to", "count"} adds copies along a line (ContentMacros.h).
// A reference field holds a path: in a scene from a root's name ("Canvas/GamePass/Next"), in a
// template or prefab from its root ("Santa/Face"; "" or "." is the root itself). A prefab's own
// paths stay inside each copy; paths given in "set" start where the using file's paths start.

/// Reads one content file into checked object trees. Every key, component type, field value,
/// prefab use, macro and reference is checked here, before any object is made; the first fault
/// throws one ContentError naming the file, object, component and field.
class ContentReader {
public:
    /// `file` is the file as messages show it ("content/levels/level3.json").
    ContentReader(std::string file, PrefabLookup prefabs);

    /// The JSON of a file's text; malformed JSON or a key given twice in one object throws.
    nlohmann::json Parse(const std::string& text) const;
    /// A level template or prefab: one root object; reference paths start at that root.
    ObjectDesc ReadTemplate(const nlohmann::json& root) const;
    /// A scene, {"objects": [...]}; reference paths start with a root object's name.
    SceneDesc ReadScene(const nlohmann::json& root, std::string name) const;

private:
    ObjectDesc ReadObject(const nlohmann::json& json, const std::string& parentPath, size_t index,
                          int scopeUp) const;
    void ReadProperties(const nlohmann::json& json, const ContentPlace& place,
                        ObjectDesc& desc) const;
    ComponentDesc ReadComponent(const nlohmann::json& json, const ContentPlace& place,
                                int scopeUp) const;
    void ApplySet(const nlohmann::json& set, const ContentPlace& place, const std::string& prefab,
                  int scopeUp, ObjectDesc& desc) const;
    /// Adds the macro's copies to desc; `objects` counts the objects of desc's tree so far.
    void ExpandMacro(const nlohmann::json& macro, const ContentPlace& place, bool fill,
                     ObjectDesc& desc, size_t& objects) const;
    const ObjectDesc& LookupPrefab(const nlohmann::json& name, const ContentPlace& place) const;

    std::string m_file;
    PrefabLookup m_prefabs;
};

} // namespace gp
