/*
 * Turns checked descriptions into live engine objects. One Builder serves one call: AddRoot makes
 * the objects, then Finish attaches components, reads fields, runs the deferred fixups and wakes
 * the roots. Build wraps both steps and has Abandon destroy the roots if anything throws. Resolve
 * looks paths up from m_scope, which ReadFields and Finish set before each field and fixup. The
 * Builder keeps pointers into the descriptions, so these must stay put until the call returns.
 */
#include "platform/content/Instantiate.h"

#include "platform/content/ContentLibrary.h"
#include "platform/content/ContentPlace.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

namespace {

// Builds trees in three passes (objects, then components, then fields and references) while
// each root is held inactive, so no component hears of life before its tree is complete.
class Builder : public LoadContext {
public:
    explicit Builder(Engine& engine) : m_engine(engine) {}

    SceneObject& AddRoot(const ObjectDesc& desc, SceneObject* parent);
    void Finish();
    /// Destroys what was made after a failure; nothing of it has come to life.
    void Abandon();

    void Defer(std::function<void()> fixup) override {
        // Scope and place are saved with the fixup, because both members may have moved on to
        // other fields by the time Finish runs it.
        m_fixups.push_back({std::move(fixup), m_scope, m_place});
    }
    SceneObject& Resolve(const std::string& path) override;

private:
    struct Made {
        SceneObject* object;
        const ObjectDesc* desc;
    };
    struct Root {
        SceneObject* object;
        bool wake;
    };
    struct Fixup {
        std::function<void()> run;
        SceneObject* scope;
        ContentPlace place;
    };

    void Make(const ObjectDesc& desc, SceneObject& object);
    void ReadFields(Component& component, const ComponentDesc& desc, SceneObject& object);

    Engine& m_engine;
    std::vector<Made> m_made;
    std::vector<Root> m_roots;
    std::vector<Fixup> m_fixups;
    SceneObject* m_scope = nullptr; // nullptr: the roots made by this call
    ContentPlace m_place;
};

SceneObject& Builder::AddRoot(const ObjectDesc& desc, SceneObject* parent) {
    SceneObject& root = m_engine.CreateObject(desc.name, parent);
    // Under an inactive parent nothing can come to life yet, so an active root keeps its flag and
    // needs no wake. Under a live parent, or as a scene root, it is held inactive until Finish.
    const bool live = !parent || parent->ActiveInHierarchy();
    if (!desc.active || live)
        root.SetActiveUntraced(false);
    // Recorded before Make, so that Abandon also reaches a root whose children failed to be made.
    m_roots.push_back({&root, desc.active && live});
    Make(desc, root);
    return root;
}

void Builder::Make(const ObjectDesc& desc, SceneObject& object) {
    object.SetTag(desc.tag);
    object.SetLayer(desc.layer);
    object.SetLocalPosition(desc.position);
    object.SetLocalRotation(desc.rotation);
    object.SetLocalScale(desc.scale);
    m_made.push_back({&object, &desc});
    for (const auto& child : desc.children) {
        SceneObject& made = m_engine.CreateObject(child.name, &object);
        if (!child.active)
            made.SetActiveUntraced(false);
        Make(child, made);
    }
}

void Builder::Finish() {
    std::vector<std::pair<Component*, const ComponentDesc*>> components;
    for (const auto& [object, desc] : m_made)
        for (const auto& component : desc->components) {
            auto made = component.type->create();
            made->SetEnabled(component.enabled);
            components.emplace_back(
                &object->Attach(std::move(made), component.type, component.type->calls),
                &component);
        }
    // A separate loop after all are attached, so that reading a field can rely on every component
    // of the tree being there.
    for (const auto& [component, desc] : components)
        ReadFields(*component, *desc, component->Object());
    for (const auto& fixup : m_fixups) {
        m_scope = fixup.scope;
        try {
            fixup.run();
        } catch (const std::exception& e) {
            Fail(fixup.place, e.what());
        }
    }
    for (const auto& root : m_roots)
        if (root.wake)
            root.object->SetActiveUntraced(true);
    for (const auto& [object, desc] : m_made)
        if (desc->keep)
            object->KeepAcrossLoads();
}

void Builder::ReadFields(Component& component, const ComponentDesc& desc, SceneObject& object) {
    for (const auto& value : desc.fields) {
        m_scope = &object;
        // A field with scopeUp 2 on a grandchild of a template's root ends at that root. In a
        // scene the climb goes past the root to nullptr, and Resolve then searches the roots of
        // this call.
        for (int up = 0; up < value.scopeUp && m_scope; ++up)
            m_scope = m_scope->Parent();
        m_place = ContentPlace("", object.Path())
                      .WithComponent(desc.type->name)
                      .WithField(value.field->name);
        try {
            value.field->read(component, value.value, *this);
        } catch (const std::exception& e) {
            Fail(m_place, e.what());
        }
    }
}

SceneObject& Builder::Resolve(const std::string& path) {
    if (m_scope) {
        SceneObject* found = path.empty() || path == "." ? m_scope : m_scope->FindChild(path);
        if (found)
            return *found;
    } else {
        // "Canvas/GamePass/Next" is split into the root "Canvas" and "GamePass/Next" below it.
        // When the rest is not found, the search goes on to a later root of the same name; the
        // first hit wins.
        const auto slash = path.find('/');
        for (const auto& root : m_roots) {
            if (root.object->Name() != path.substr(0, slash))
                continue;
            if (slash == std::string::npos)
                return *root.object;
            if (SceneObject* found = root.object->FindChild(path.substr(slash + 1)))
                return *found;
        }
    }
    // Carries no place: ReadFields or Finish catches it and puts the place in front.
    throw ContentError("found \"" + path + "\", expected a path to an object of the file");
}

void Builder::Abandon() {
    for (const auto& root : m_roots)
        root.object->Destroy();
}

template <class F> void Build(Builder& builder, F&& addRoots) {
    try {
        addRoots();
        builder.Finish();
    } catch (...) {
        builder.Abandon();
        throw;
    }
}

} // namespace

SceneObject& Instantiate(Engine& engine, const ObjectDesc& desc, SceneObject* parent) {
    Builder builder(engine);
    SceneObject* root = nullptr;
    Build(builder, [&] { root = &builder.AddRoot(desc, parent); });
    return *root;
}

void InstantiateScene(Engine& engine, const SceneDesc& scene) {
    Builder builder(engine);
    // One Builder for all roots lets references cross from root to root and holds back every root
    // until all fields are set.
    Build(builder, [&] {
        for (const auto& desc : scene.objects)
            builder.AddRoot(desc, nullptr);
    });
}

void InstallSceneFactory(Engine& engine, ContentLibrary& library) {
    engine.SetSceneFactory([&library](Engine& target, const std::string& name) {
        // The scene is fetched from the library at each load, not when the factory is installed.
        InstantiateScene(target, library.Scene(name));
    });
}

} // namespace gp
