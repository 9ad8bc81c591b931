#pragma once

#include "platform/core/ComponentCalls.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TagId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class Component;
class Engine;

/// A node of the scene graph: name, tag, physics layer, active flag, parent, ordered children,
/// components, and a transform (local position, rotation in degrees, scale).
class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag.Name(); }
    TagId GetTagId() const { return m_tag; }
    void SetTag(std::string_view tag);
    bool CompareTag(const std::string& tag) const { return m_tag.Name() == tag; }
    /// The fast form, for code that compares often (report tables).
    bool CompareTag(TagId tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return m_activeSelf; }
    /// It and all its parents are active.
    bool ActiveInHierarchy() const;
    /// Activates or deactivates; components get OnCreate/OnEnable or OnDisable inside the call.
    void SetActive(bool active);
    /// SetActive without a trace line: for the loader, which builds a tree asleep and wakes it.
    void SetActiveUntraced(bool active);

    SceneObject* Parent() const { return m_parent; }
    size_t ChildCount() const { return m_children.size(); }
    /// The child at the index; throws when there is none.
    SceneObject& Child(size_t index) const;
    /// The direct child with the name, or a path "a/b/c" through children; nullptr if none.
    SceneObject* FindChild(const std::string& nameOrPath) const;
    /// Moves this object under a new parent (nullptr: the scene root), keeping its world pose.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    /// The path from the root, "Canvas/GamePass/Next".
    std::string Path() const;

    Vec2 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec2 position);
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec2 scale);
    Vec2 Position() const;
    void SetPosition(Vec2 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    /// SetPosition and SetRotation as one change (a body moving its object every step).
    void SetPose(Vec2 world, float worldDegrees);
    /// The scale of this object in the world (product of the chain of local scales).
    Vec2 LossyScale() const;
    /// Turns a point of this object's local space into world space.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;
    /// Bumped whenever any object's tag changes or a component that takes reports is added:
    /// what a report reaches can change only then (Component::TakesReport).
    static unsigned long long ReportsVersion();
    /// The ReportsVersion of this object's last such change (0: none since it was made).
    unsigned long long ReportsStamp() const { return m_reportsStamp; }
    /// Bumped on every change of this object's transform or a parent's; physics reads it.
    unsigned long long TransformVersion() const { return m_transformVersion; }
    /// Marks the object as one whose moves someone follows (physics, for its bodies and
    /// colliders), from now on.
    void WatchTransform() { m_watched = true; }
    /// The newest TransformVersion of any watched object: while it stays, none of them moved.
    static unsigned long long WatchedTransformVersion();

    /// Adds a component; its OnCreate and OnEnable run now when the object is active.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), nullptr, ComponentCalls::Of<T>());
        return ref;
    }
    /// Attaches a component made elsewhere (the content loader); type may be null. `calls` are
    /// the engine calls its type overrides (ComponentCalls).
    Component& Attach(std::unique_ptr<Component> component, const struct TypeInfo* type,
                      uint16_t calls = ComponentCalls::kAll);
    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                found.push_back(t);
        return found;
    }
    /// First component of the type on this object or below, depth-first; inactive ones too.
    template <class T> T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>())
            return own;
        for (auto& child : m_children)
            if (T* t = child->GetComponentInChildren<T>())
                return t;
        return nullptr;
    }
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    /// Marks the object (and its children) for freeing at the end of the frame. Finds skip it
    /// from now on; handles read as empty once it is freed.
    void Destroy();
    bool IsDestroyed() const;
    /// Keeps this root object when another scene loads.
    void KeepAcrossLoads();
    bool KeptAcrossLoads() const { return m_keep; }

    Engine& GetEngine() const { return m_engine; }
    const Lifetime& GetLifetime() const { return m_lifetime; }
    Handle<SceneObject> Self() { return Handle<SceneObject>(this); }

private:
    friend class Engine;

    void ChangeActive(bool active, bool traced);
    void SetActiveInHierarchy(bool nowActive);
    void EnableComponents();
    void DisableComponents();
    /// Stamps this object and everything below with a new transform version and forgets their
    /// world poses, so that reads need not walk the chain of parents.
    void TouchTransform();
    void Stamp(unsigned long long version);
    /// v turned by this object's local rotation (back: by its negative), as Vec2::Rotated turns
    /// it, with the cosine and sine worked out once per rotation.
    Vec2 Turned(Vec2 v) const;
    Vec2 TurnedBack(Vec2 v) const;
    /// Sets "destroyed in hierarchy" on this subtree from its new parent's.
    void FollowDestroyed(bool parentDestroyed);
    void AdoptChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> ReleaseChild(SceneObject& child);

    Engine& m_engine;
    std::string m_name;
    TagId m_tag;
    unsigned long long m_reportsStamp = 0;
    bool m_watched = false;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyPending = false;
    bool m_destroyedInHierarchy = false; // it or a parent is pending destroy
    bool m_keep = false;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Vec2 m_localPosition;
    float m_localRotation = 0.0f;
    Vec2 m_localScale{1.0f, 1.0f};
    unsigned long long m_transformVersion = 0; // the newest change of it or of a parent
    // The world pose, worked out when first read after a change of it or a parent.
    enum Cached : uint8_t { kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4 };
    mutable uint8_t m_cached = 0;
    mutable Vec2 m_worldPosition;
    mutable float m_worldRotation = 0.0f;
    mutable Vec2 m_worldScale{1.0f, 1.0f};
    // The cosine and sine of the local rotation, and of its negative, for the rotation whose
    // bits they were worked out from.
    struct Turn {
        bool known = false;
        uint32_t rotationBits = 0;
        float cos = 1.0f, sin = 0.0f;
    };
    mutable Turn m_turn, m_turnBack;
    Lifetime m_lifetime;
};

} // namespace gp
