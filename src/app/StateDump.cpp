/*
 * Builds a JSON snapshot of the game from two sources. StateOf asks the type registry for live
 * single instances and stores their fields under the type name, then adds the tagged objects found
 * by walking the engine's objects.
 */
#include "app/StateDump.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

namespace {

nlohmann::json FieldsOf(const TypeInfo& type, const Component& component) {
    nlohmann::json fields = nlohmann::json::object();
    for (const FieldInfo& field : type.fields)
        fields[field.name] = field.write(component);
    return fields;
}

nlohmann::json TaggedObjects(const Engine& engine) {
    nlohmann::json objects = nlohmann::json::array();
    engine.ForEachObject([&](SceneObject& object) {
        // Being active is judged through the hierarchy, so an object below an inactive parent is
        // left out too.
        if (object.Tag() == "Untagged" || !object.ActiveInHierarchy())
            return;
        const Vec2 p = object.Position();
        objects.push_back(
            {{"path", object.Path()}, {"tag", object.Tag()}, {"position", {p.x, p.y}}});
    });
    return objects;
}

} // namespace

nlohmann::json StateOf(const Engine& engine) {
    nlohmann::json state = nlohmann::json::object();
    for (const auto& type : TypeRegistry::Get().All()) {
        // A type may have no instance getter at all, or a getter that returns null at the moment.
        // Either way its key is absent from the result, not null.
        if (!type->instance)
            continue;
        if (const Component* live = type->instance())
            state[type->name] = FieldsOf(*type, *live);
    }
    state["tagged"] = TaggedObjects(engine);
    return state;
}

} // namespace gp
