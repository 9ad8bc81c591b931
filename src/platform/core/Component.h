#pragma once

#include "platform/core/ComponentCalls.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <string>

namespace gp {

class Engine;
class SceneObject;
struct TypeInfo;
struct Collision2D;
class Collider2D;

/// Base of every behaviour attached to a scene object. The engine calls the lifecycle methods
/// in one fixed order (see Engine::Tick); a failure thrown from any of them is logged as an
/// error and ends only that call.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// Once, when the object is first active after the component was added.
    virtual void OnCreate() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, before the component's first per-frame call.
    virtual void OnStart() {}
    /// Every frame while active and enabled.
    virtual void OnUpdate() {}
    /// Each time the component stops being active and enabled; its routines have ended.
    virtual void OnDisable() {}
    /// Once, when the component is freed (after OnDisable).
    virtual void OnDestroy() {}
    virtual void OnContactBegin(const Collision2D&) {}
    virtual void OnContactPersist(const Collision2D&) {}
    virtual void OnContactEnd(const Collision2D&) {}
    virtual void OnTriggerBegin(Collider2D&) {}
    virtual void OnTriggerPersist(Collider2D&) {}
    virtual void OnApplicationQuit() {}
    /// Whether a report of this kind (one ComponentCalls bit) from meeting `other`, the other
    /// collider's object, would do anything; the engine makes only the reports that would. The
    /// answer may rest only on the type and on the two objects' tags: it is asked again once a
    /// tag changes. Every report its type overrides, to begin with.
    virtual bool TakesReport(uint16_t /*kind*/, const SceneObject& /*other*/) const { return true; }

    SceneObject& Object() const { return *m_object; }
    Engine& GetEngine() const;
    const TypeInfo* Type() const { return m_type; }
    /// The registered type name, e.g. "keyTrigger".
    const std::string& TypeName() const;

    bool Enabled() const { return m_enabled; }
    /// Enables or disables this component alone; calls OnEnable/OnDisable when that changes
    /// whether it is active.
    void SetEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs the routine's first step now; it then belongs to this component. On an inactive
    /// object nothing runs.
    void StartRoutine(Routine routine);
    /// Ends every routine of this component at its next wait.
    void StopAllRoutines();
    /// Calls one of this component's registered methods by name after scaled seconds.
    void Invoke(const std::string& method, double seconds);

    template <class T> T* GetComponent() const;
    Handle<Component> Self() { return Handle<Component>(this); }
    /// Whether its type has code of its own for any of these calls (ComponentCalls): the
    /// engine makes no other calls of those kinds to it.
    bool Overrides(uint16_t calls) const { return (m_calls & calls) != 0; }
    const Lifetime& GetLifetime() const { return m_lifetime; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* m_object = nullptr;
    const TypeInfo* m_type = nullptr;
    Lifetime m_lifetime;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_active = false; // OnEnable has run without a matching OnDisable
    uint16_t m_calls = ComponentCalls::kAll;
};

} // namespace gp

#include "platform/core/SceneObject.h"

template <class T> T* gp::Component::GetComponent() const {
    return m_object->GetComponent<T>();
}
