/*
 * Walks the object trees depth first and fails at the first broken reference or misplaced "keep".
 * Each field that could hold a path is read by its own codec into a spare component; the codec
 * reports paths through Refer, and the walk then looks each one up from the object its scope
 * selects. One checker serves all the roots of a file, so kept names are compared across them and
 * spare components are shared.
 */
#include "platform/content/ReferenceCheck.h"

#include "platform/content/ContentPlace.h"
#include "platform/core/TypeRegistry.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace gp {

namespace {

struct Reference {
    std::string path;
    const std::type_info* type = nullptr;
    // Null when any object will do; otherwise the target needs a component that passes this test.
    bool (*fits)(const Component&) = nullptr;
};

// Reads each field into a spare component of its type: the codecs report the paths they refer
// to, and the fixups they queue are dropped since no object exists yet.
class ReferenceChecker : public LoadContext {
public:
    ReferenceChecker(const std::string& file, std::span<const ObjectDesc> roots)
        : m_file(file), m_roots(roots) {}

    void Defer(std::function<void()>) override {}
    SceneObject& Resolve(const std::string&) override {
        throw std::logic_error("references are not resolved while a file is checked");
    }
    void Refer(const std::string& path, const std::type_info& type,
               bool (*fits)(const Component&)) override {
        m_found.push_back({path, &type, fits});
    }

    void Walk(const ObjectDesc& desc, const std::string& path);

private:
    void CheckKeep(const ObjectDesc& desc, const ContentPlace& place);
    void CheckReference(const Reference& reference, int scopeUp, const ContentPlace& place);
    const ObjectDesc* Find(const ObjectDesc* scope, const std::string& path) const;
    bool HasFitting(const ObjectDesc& target, bool (*fits)(const Component&));
    Component& Sample(const TypeInfo& type);

    std::string m_file;
    // Not owned: the descriptions must outlive the checker, because m_chain points into them as
    // well.
    std::span<const ObjectDesc> m_roots;
    // The objects from the current root (front) down to the one being walked (back).
    std::vector<const ObjectDesc*> m_chain;
    std::vector<Reference> m_found;
    std::map<const TypeInfo*, std::unique_ptr<Component>> m_samples;
    std::set<std::string> m_kept;
};

void ReferenceChecker::Walk(const ObjectDesc& desc, const std::string& path) {
    m_chain.push_back(&desc);
    const ContentPlace place(m_file, path);
    CheckKeep(desc, place);
    for (const auto& component : desc.components)
        for (const auto& value : component.fields) {
            // Only strings, lists and records can hold a path.
            if (!value.value.is_string() && !value.value.is_structured())
                continue;
            // Cleared for each field, because Refer only appends and the paths found are checked
            // with this field's scopeUp.
            m_found.clear();
            value.field->read(Sample(*component.type), value.value, *this);
            const ContentPlace at =
                place.WithComponent(component.type->name).WithField(value.field->name);
            for (const auto& reference : m_found)
                CheckReference(reference, value.scopeUp, at);
        }
    for (const auto& child : desc.children)
        Walk(child, path + "/" + child.name);
    m_chain.pop_back();
}

void ReferenceChecker::CheckKeep(const ObjectDesc& desc, const ContentPlace& place) {
    if (!desc.keep)
        return;
    // Walk has already pushed the object itself, so a root sees a chain of exactly one.
    if (m_chain.size() > 1)
        Fail(place.WithKey("keep"), "found true on an object inside another, expected it only "
                                    "on root objects");
    if (!m_kept.insert(desc.name).second)
        Fail(place.WithKey("keep"), "found a second kept object named \"" + desc.name +
                                        "\", expected one kept object of each name");
}

void ReferenceChecker::CheckReference(const Reference& reference, int scopeUp,
                                      const ContentPlace& place) {
    // With the chain root, a, b, a scopeUp of 0 gives index 2 (b), 2 gives index 0 (the root) and
    // 3 gives -1, which leaves scope null and selects the file's list of roots.
    const int index = static_cast<int>(m_chain.size()) - 1 - scopeUp;
    const ObjectDesc* scope = index >= 0 ? m_chain[static_cast<size_t>(index)] : nullptr;
    const ObjectDesc* target = Find(scope, reference.path);
    if (!target) {
        std::string from;
        for (int i = 0; i <= index; ++i)
            from += (i ? "/" : "") + m_chain[static_cast<size_t>(i)]->name;
        // This has to throw, as the code below dereferences target.
        FailFound(place, reference.path,
                  scope ? "a path from \"" + from + "\" to one of its objects (\".\" for itself)"
                        : "a path to an object of the file, starting with a root object's name");
    }
    if (reference.fits && !HasFitting(*target, reference.fits)) {
        // The type may be unregistered, in which case the message falls back to a general wording.
        const TypeInfo* type = TypeRegistry::Get().Find(std::type_index(*reference.type));
        FailFound(place, reference.path,
                  "a path to an object with a " +
                      (type ? type->name : std::string("component of the referenced type")));
    }
}

const ObjectDesc* ReferenceChecker::Find(const ObjectDesc* scope, const std::string& path) const {
    // Only a real scope can be named by "" or "."; above the roots there is no object to stand
    // for, so both are compared with root names like other paths.
    if (scope)
        return path.empty() || path == "." ? scope : scope->FindChild(path);
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const auto& root : m_roots) {
        if (root.name != first)
            continue;
        if (slash == std::string::npos)
            return &root;
        // A later root of the same name still gets its turn when this one lacks the rest of the
        // path.
        if (const ObjectDesc* found = root.FindChild(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

bool ReferenceChecker::HasFitting(const ObjectDesc& target, bool (*fits)(const Component&)) {
    // A description holds no live components, so the test runs on the spare one of each type. It
    // may depend only on the type: the spare's fields keep whatever earlier reads left in them.
    for (const auto& component : target.components)
        if (fits(Sample(*component.type)))
            return true;
    return false;
}

Component& ReferenceChecker::Sample(const TypeInfo& type) {
    auto& sample = m_samples[&type];
    if (!sample)
        sample = type.create();
    return *sample;
}

} // namespace

void CheckReferences(const std::string& file, std::span<const ObjectDesc> roots) {
    ReferenceChecker checker(file, roots);
    for (const auto& root : roots)
        checker.Walk(root, root.name);
}

} // namespace gp
