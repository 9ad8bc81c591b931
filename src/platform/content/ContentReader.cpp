/*
 * Turns the JSON of one content file into ObjectDesc trees, checking it on the way. ReadTemplate
 * and ReadScene drive ReadObject, which copies the prefab if there is one, lays the object's own
 * keys over the copy, expands macros and calls itself for the children. Field values stay JSON,
 * because no component exists yet to take them. Checks that need finished trees, for references,
 * distances, scales and bodies, run last. A fault leaves through Fail as an exception, so no
 * half-read tree is returned.
 */
#include "platform/content/ContentReader.h"

#include "platform/content/StrictJson.h"

#include "platform/content/ContentLimits.h"
#include "platform/content/ContentMacros.h"
#include "platform/content/ReferenceCheck.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace gp {

namespace {

using nlohmann::json;

// A key listed here passes the check in ReadObject, but takes effect only where ReadObject or
// ReadProperties looks for it, so a new key needs both.
const std::vector<std::string> kObjectKeys = {
    "active",   "children", "components", "fill", "keep",  "layer", "name",
    "position", "prefab",   "rotation",   "row",  "scale", "set",   "tag"};
// ExpandMacro requires each of these except "jitter", so a key added here becomes mandatory.
const std::vector<std::string> kFillKeys = {"prefab", "from", "to", "step", "jitter"};
const std::vector<std::string> kRowKeys = {"prefab", "from", "to", "count"};
// The message in ReadProperties spells out 31, so change the two together.
constexpr int kMostLayer = 31;
// The component whose objects are physics bodies, counted against kMostBodies.
constexpr const char* kBodyType = "Rigidbody2D";

std::string OneOf(const std::vector<std::string>& names) {
    std::string text = "one of ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + names[i];
    return text;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Plain values (numbers, vectors, names) read through their codecs never refer to objects.
class PlainValues : public LoadContext {
public:
    void Defer(std::function<void()>) override {
        throw std::logic_error("a plain content value has no references");
    }
    SceneObject& Resolve(const std::string&) override {
        throw std::logic_error("a plain content value has no references");
    }
};

template <class T> T Value(const json& value, const ContentPlace& place) {
    // Check returns an empty string for a value that fits, otherwise the words for the message.
    // Read therefore runs only on values that passed.
    const std::string expected = FieldCodec<T>::Check(value);
    if (!expected.empty())
        FailFound(place, value, expected);
    T out{};
    PlainValues plain;
    FieldCodec<T>::Read(value, out, plain);
    return out;
}

std::string AuthoredFields(const TypeInfo& type) {
    std::vector<std::string> names = {"enabled"};
    for (const auto& field : type.fields)
        if (field.read)
            names.push_back(field.name);
    return OneOf(names);
}

// Checks a field without setting it: the result pairs the type's FieldInfo with the JSON, to be
// read once a component exists. scopeUp counts the parents to climb from the component's object to
// where paths start. Being relative to that object, it still holds when a prefab's tree is copied
// deeper into another.
FieldValue CheckedField(const TypeInfo& type, const std::string& name, const json& value,
                        const ContentPlace& component, int scopeUp) {
    const ContentPlace place = component.WithField(name);
    const FieldInfo* field = type.FindField(name);
    if (!field)
        Fail(place, "unknown field, expected " + AuthoredFields(type));
    const std::string expected = field->check(value);
    if (!expected.empty())
        FailFound(place, value, expected);
    return FieldValue{field, value, scopeUp};
}

// Replaces the whole entry, scopeUp included, so a path given in "set" no longer starts where the
// prefab's own path did. Fields match by FieldInfo pointer, which works because both come from the
// same TypeInfo.
void SetField(ComponentDesc& component, FieldValue value) {
    for (auto& existing : component.fields)
        if (existing.field == value.field) {
            existing = std::move(value);
            return;
        }
    component.fields.push_back(std::move(value));
}

std::string ReadName(const json& value, const ContentPlace& place) {
    // Paths use "/" between names and "." for the object itself, so neither can be a name. The
    // string test comes first because get<std::string> throws on other types.
    if (!value.is_string() || value.get<std::string>().empty() || value == "." ||
        value.get<std::string>().find('/') != std::string::npos)
        FailFound(place, value, "a name without \"/\"");
    return value.get<std::string>();
}

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// How deep the tree goes below and including its root; only for trees already checked.
int Height(const ObjectDesc& desc) {
    int below = 0;
    for (const auto& child : desc.children)
        below = std::max(below, Height(child));
    return below + 1;
}

size_t CountObjects(const ObjectDesc& desc) {
    size_t count = 1;
    for (const auto& child : desc.children)
        count += CountObjects(child);
    return count;
}

// Adds `more` objects to a tree's count, failing at the place once the file makes too many.
void AddObjects(size_t& count, size_t more, const ContentPlace& place) {
    count += more;
    if (count > kMostObjects)
        Fail(place, "makes more than " + std::to_string(kMostObjects) +
                        " objects, prefabs and macros included");
}

// Where a tree's objects stand in the frame of its file: how far from the origin an object can
// be, and the largest scale it has, its parents' turns and scales included.
struct Reach {
    float distance = 0.0f;
    float scale = 1.0f;
};

// Checks that every object stays within the world and counts the bodies of the tree.
void CheckWorld(const ObjectDesc& desc, const ContentPlace& place, Reach parent, size_t& bodies) {
    // An upper bound, not the true position: lengths are added as if all offsets pointed the same
    // way, so rotation does not matter, and the larger axis of each scale is used. A root at (3,
    // 4) with scale 2 has distance 0 + 5 * 1 = 5, and its child at (0, 5) gets 5 + 5 * 2 = 15.
    const Reach reach{parent.distance + desc.position.Length() * parent.scale,
                      parent.scale * std::max(std::fabs(desc.scale.x), std::fabs(desc.scale.y))};
    // Written as a negated <= so that NaN, which fails any such comparison, is refused too.
    if (!(reach.distance <= kWorldReach))
        FailFound(place.WithKey("position"), json{desc.position.x, desc.position.y},
                  "a position within " + std::to_string(int(kWorldReach)) +
                      " units of the file's origin, its parents' positions and scales included");
    if (!(reach.scale <= kMostScale))
        FailFound(place.WithKey("scale"), json{desc.scale.x, desc.scale.y},
                  "a scale of at most " + std::to_string(int(kMostScale)) +
                      ", its parents' scales multiplied in");
    for (const auto& component : desc.components)
        if (component.type->name == kBodyType && ++bodies > kMostBodies)
            Fail(place, "makes more than " + std::to_string(kMostBodies) + " " + kBodyType +
                            " bodies in one file");
    for (const auto& child : desc.children)
        CheckWorld(child, ContentPlace(place.file, Join(place.object, child.name)), reach, bodies);
}

void CheckWorld(std::span<const ObjectDesc> roots, const std::string& file) {
    // One count runs through all roots, so the limit holds for the file, while each root starts
    // from a fresh Reach at the origin.
    size_t bodies = 0;
    for (const auto& root : roots)
        CheckWorld(root, ContentPlace(file, root.name), Reach{}, bodies);
}

} // namespace

ContentReader::ContentReader(std::string file, PrefabLookup prefabs)
    : m_file(std::move(file)), m_prefabs(std::move(prefabs)) {}

json ContentReader::Parse(const std::string& text) const {
    return ParseStrictJson(
        text, [&](const std::string& problem) { Fail(ContentPlace(m_file), problem); });
}

ObjectDesc ContentReader::ReadTemplate(const json& root) const {
    // A scopeUp of 0 makes the root itself the start of its paths; each level of children adds 1,
    // so a grandchild climbs 2 parents to reach it.
    ObjectDesc desc = ReadObject(root, "", 0, 0);
    CheckReferences(m_file, {&desc, 1});
    CheckWorld({&desc, 1}, m_file);
    return desc;
}

SceneDesc ContentReader::ReadScene(const json& root, std::string name) const {
    const ContentPlace place(m_file);
    if (!root.is_object())
        FailFound(place, root, "a scene {\"objects\": [...]}");
    for (const auto& [key, value] : root.items())
        if (key != "objects")
            Fail(place.WithKey(key), "unknown key, expected \"objects\"");
    const auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array())
        Fail(place.WithKey("objects"), "missing, expected a list of root objects");
    SceneDesc scene{std::move(name), {}};
    // ReadObject limits one tree at a time; this count adds up the roots, so that several trees
    // below the limit cannot pass it together.
    size_t count = 0;
    for (size_t i = 0; i < objects->size(); ++i) {
        // With a scopeUp of 1 even a root climbs one step past itself, where no parent is left.
        // That stands for the list of roots, so paths start with a root's name.
        scene.objects.push_back(ReadObject((*objects)[i], "", i, 1));
        AddObjects(count, CountObjects(scene.objects.back()), place);
    }
    CheckReferences(m_file, scene.objects);
    CheckWorld(scene.objects, m_file);
    return scene;
}

ObjectDesc ContentReader::ReadObject(const json& json, const std::string& parentPath, size_t index,
                                     int scopeUp) const {
    // Until the name is known, messages show the position in the list, such as "Level/[2]" for the
    // third child of Level.
    ContentPlace place(m_file, Join(parentPath, "[" + std::to_string(index) + "]"));
    if (!json.is_object())
        FailFound(place, json, "an object such as {\"name\": \"Santa\"}");
    const auto named = json.find("name");
    std::string name;
    if (named != json.end()) {
        name = ReadName(*named, place.WithKey("name"));
        place.object = Join(parentPath, name);
    }
    // Looked up before a missing name is settled, because the name may come from the prefab. An
    // explicit name is read even earlier, so that a prefab fault is shown under it.
    const auto prefabName = json.find("prefab");
    const ObjectDesc* prefab =
        prefabName == json.end() ? nullptr : &LookupPrefab(*prefabName, place.WithKey("prefab"));
    if (named == json.end()) {
        if (!prefab)
            Fail(place.WithKey("name"), "missing, expected the object's name");
        name = prefab->name;
        place.object = Join(parentPath, name);
    }
    for (const auto& [key, value] : json.items())
        if (!Contains(kObjectKeys, key))
            Fail(place.WithKey(key), "unknown key, expected " + OneOf(kObjectKeys));

    // A copy, so the overrides below leave the looked-up prefab alone for its other uses. An
    // absent key keeps the prefab's value, or the default of ObjectDesc.
    ObjectDesc desc = prefab ? *prefab : ObjectDesc{};
    desc.name = name;
    size_t count = CountObjects(desc);
    ReadProperties(json, place, desc);
    // "set" runs before anything is added, so its keys can reach only what the prefab brought.
    // Moved lower, it could also hit the components, copies and children of this use.
    if (const auto set = json.find("set"); set != json.end()) {
        if (!prefab)
            Fail(place.WithKey("set"), "found on an object that uses no prefab, expected it "
                                       "only next to \"prefab\"");
        ApplySet(*set, place.WithKey("set"), prefabName->get<std::string>(), scopeUp, desc);
    }
    if (const auto components = json.find("components"); components != json.end()) {
        if (!components->is_array())
            FailFound(place.WithKey("components"), *components, "a list of components");
        for (const auto& component : *components)
            desc.components.push_back(ReadComponent(component, place, scopeUp));
    }
    // The order is fixed here, whatever the order of keys in the file: the prefab's children, then
    // "fill" copies, "row" copies and listed children. Instantiate makes objects in this order.
    if (const auto fill = json.find("fill"); fill != json.end())
        ExpandMacro(*fill, place.WithKey("fill"), true, desc, count);
    if (const auto row = json.find("row"); row != json.end())
        ExpandMacro(*row, place.WithKey("row"), false, desc, count);
    if (const auto children = json.find("children"); children != json.end()) {
        if (!children->is_array())
            FailFound(place.WithKey("children"), *children, "a list of objects");
        for (size_t i = 0; i < children->size(); ++i) {
            desc.children.push_back(ReadObject((*children)[i], place.object, i, scopeUp + 1));
            AddObjects(count, CountObjects(desc.children.back()), place);
        }
    }
    // Measured on the finished tree, since prefabs add levels the JSON does not show. Children are
    // tested before their parent, so the message names the lowest object whose tree is too deep.
    if (Height(desc) > kMostObjectDepth)
        Fail(place, "objects nested more than " + std::to_string(kMostObjectDepth) +
                        " deep, prefabs included");
    return desc;
}

void ContentReader::ReadProperties(const json& json, const ContentPlace& place,
                                   ObjectDesc& desc) const {
    // The test also protects json[key] below: on a const json, operator[] must not be given a
    // missing key.
    auto present = [&](const char* key) { return json.contains(key); };
    if (present("tag"))
        desc.tag = Value<std::string>(json["tag"], place.WithKey("tag"));
    if (present("layer")) {
        desc.layer = Value<int>(json["layer"], place.WithKey("layer"));
        if (desc.layer < 0 || desc.layer > kMostLayer)
            FailFound(place.WithKey("layer"), json["layer"], "a physics layer from 0 to 31");
    }
    if (present("active"))
        desc.active = Value<bool>(json["active"], place.WithKey("active"));
    if (present("keep"))
        desc.keep = Value<bool>(json["keep"], place.WithKey("keep"));
    if (present("position"))
        desc.position = Value<Vec2>(json["position"], place.WithKey("position"));
    if (present("rotation"))
        desc.rotation = Value<float>(json["rotation"], place.WithKey("rotation"));
    if (present("scale"))
        desc.scale = Value<Vec2>(json["scale"], place.WithKey("scale"));
}

ComponentDesc ContentReader::ReadComponent(const json& json, const ContentPlace& place,
                                           int scopeUp) const {
    const auto type = json.is_object() ? json.find("type") : json.end();
    if (!json.is_object() || type == json.end() || !type->is_string())
        FailFound(place.WithKey("components"), json,
                  "a component such as {\"type\": \"Camera\", ...fields}");
    const std::string typeName = type->get<std::string>();
    const ContentPlace at = place.WithComponent(typeName);
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    if (!info)
        Fail(at, "unknown component type");
    ComponentDesc desc{info, true, {}};
    // A JSON object holds each key once, so fields can be appended without the search SetField
    // does.
    for (const auto& [key, value] : json.items()) {
        if (key == "type")
            continue;
        if (key == "enabled")
            desc.enabled = Value<bool>(value, at.WithField(key));
        else
            desc.fields.push_back(CheckedField(*info, key, value, at, scopeUp));
    }
    return desc;
}

void ContentReader::ApplySet(const json& set, const ContentPlace& place, const std::string& prefab,
                             int scopeUp, ObjectDesc& desc) const {
    if (!set.is_object())
        FailFound(place, set, "an object such as {\"Face/SpriteRenderer.sprite\": \"santa\"}");
    for (const auto& [key, value] : set.items()) {
        // The last "/" ends the path and the first "." after it ends the type.
        // "Face/SpriteRenderer.sprite" gives child "Face", type "SpriteRenderer" and field
        // "sprite"; "Rigidbody2D.mass" has no "/" and so an empty child, meaning the prefab's
        // root.
        const auto slash = key.rfind('/');
        const std::string child = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string member = key.substr(slash == std::string::npos ? 0 : slash + 1);
        const auto dot = member.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
            FailFound(place, key,
                      "\"Child/ComponentType.field\" (\"ComponentType.field\" "
                      "for the prefab's root)");
        ObjectDesc* target = child.empty() ? &desc : desc.FindChild(child);
        if (!target)
            FailFound(place, key, "a path to an object of prefab \"" + prefab + "\"");
        const std::string typeName = member.substr(0, dot);
        const std::string fieldName = member.substr(dot + 1);
        ComponentDesc* component = target->FindComponent(typeName);
        const ContentPlace at =
            ContentPlace(m_file, Join(place.object, child)).WithComponent(typeName);
        if (!component) {
            std::vector<std::string> types;
            for (const auto& c : target->components)
                types.push_back(c.type->name);
            FailFound(place, key,
                      "a component of \"" + at.object + "\" (" +
                          (types.empty() ? "it has none" : OneOf(types)) + ")");
        }
        // Steps from the prefab's root down to the target: "Face/Eye" has one "/" and so is 2
        // deep. Added to a scopeUp of 1, for a use at a scene's root, the field climbs 3: to Face,
        // to the root, to the list of roots.
        const int depth =
            child.empty() ? 0 : static_cast<int>(std::count(child.begin(), child.end(), '/')) + 1;
        if (fieldName == "enabled")
            component->enabled = Value<bool>(value, at.WithField(fieldName));
        else
            SetField(*component,
                     CheckedField(*component->type, fieldName, value, at, scopeUp + depth));
    }
}

void ContentReader::ExpandMacro(const json& macro, const ContentPlace& place, bool fill,
                                ObjectDesc& desc, size_t& objects) const {
    const std::vector<std::string>& keys = fill ? kFillKeys : kRowKeys;
    if (!macro.is_object())
        FailFound(place, macro, "an object with " + OneOf(keys));
    for (const auto& [key, value] : macro.items())
        if (!Contains(keys, key))
            Fail(place, "unknown macro key \"" + key + "\", expected " + OneOf(keys));
    // The lookups by operator[] below depend on this loop. Only "jitter" is optional, and it is
    // tested with contains before use.
    for (const auto& key : keys)
        if (key != "jitter" && !macro.contains(key))
            Fail(place, "missing macro key \"" + key + "\"");
    auto at = [&](const std::string& key) { return place.WithKey(place.key + "." + key); };
    const ObjectDesc& prefab = LookupPrefab(macro["prefab"], at("prefab"));
    const Vec2 from = Value<Vec2>(macro["from"], at("from"));
    const Vec2 to = Value<Vec2>(macro["to"], at("to"));

    std::vector<Vec2> points;
    if (fill) {
        if (to.x < from.x || to.y < from.y)
            FailFound(at("to"), macro["to"], "a corner above and right of \"from\"");
        const float step = Value<float>(macro["step"], at("step"));
        if (!(step > 0.0f))
            FailFound(at("step"), macro["step"], "a number above 0");
        const float jitter =
            macro.contains("jitter") ? Value<float>(macro["jitter"], at("jitter")) : 0.0f;
        if (jitter < 0.0f)
            FailFound(at("jitter"), macro["jitter"], "a number of 0 or more");
        // Must come before FillPoints, which would otherwise make every point of an oversized
        // fill. The negated <= also refuses the NaN that FillCount gives for a rectangle that is
        // not finite.
        if (!(FillCount(from, to, step) <= static_cast<double>(kMostMacroCopies)))
            FailFound(at("step"), macro["step"],
                      "a step that makes at most " + std::to_string(kMostMacroCopies) +
                          " copies over the rectangle");
        points = FillPoints(from, to, step, jitter);
    } else {
        const int count = Value<int>(macro["count"], at("count"));
        // Testing for less than 1 first keeps a negative count from reaching the cast to size_t,
        // where it would turn huge.
        if (count < 1 || static_cast<size_t>(count) > kMostMacroCopies)
            FailFound(at("count"), macro["count"],
                      "a count from 1 to " + std::to_string(kMostMacroCopies));
        points = RowPoints(from, to, count);
    }
    // Counted before any copy is made, so a macro that is too large fails early. 10 points of a
    // prefab with 3 objects add 30.
    AddObjects(objects, points.size() * CountObjects(prefab), place);
    for (const Vec2 point : points) {
        // Each copy keeps the prefab's name, rotation and scale; the root's position is replaced
        // by the point, not added to it.
        desc.children.push_back(prefab);
        desc.children.back().position = point;
    }
}

// Returns the lookup's own object, not a copy. ReadObject and ExpandMacro both finish copying from
// it before another prefab is looked up; keep that order.
const ObjectDesc& ContentReader::LookupPrefab(const json& name, const ContentPlace& place) const {
    if (!name.is_string() || name.get<std::string>().empty())
        FailFound(place, name, "the name of a prefab in content/prefabs");
    return m_prefabs(name.get<std::string>(), place);
}

} // namespace gp
