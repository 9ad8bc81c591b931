/*
 * Switches a component on and off and hands its routines and delayed calls to the engine. m_active
 * changes before OnEnable or OnDisable runs, so code in either already sees the new state.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

Engine& Component::GetEngine() const {
    return m_object->GetEngine();
}

const std::string& Component::TypeName() const {
    static const std::string unregistered = "Component";
    return m_type ? m_type->name : unregistered;
}

bool Component::IsActiveAndEnabled() const {
    return m_active;
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Before OnCreate or on an inactive object only the flag is stored, with no callback.
    if (!m_object || !m_object->ActiveInHierarchy() || !m_created)
        return;
    Engine& engine = GetEngine();
    if (enabled && !m_active) {
        m_active = true;
        engine.Guard(*this, "OnEnable", [this] { OnEnable(); });
        // A component disabled before its start ran is queued again here; QueueStart ignores one
        // still waiting.
        if (!m_started)
            engine.QueueStart(*this);
    } else if (!enabled && m_active) {
        m_active = false;
        engine.StopRoutines(*this);
        engine.Guard(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::StartRoutine(Routine routine) {
    if (!m_object->ActiveInHierarchy() || m_object->IsDestroyed())
        return;
    GetEngine().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetEngine().StopRoutines(*this);
}

void Component::Invoke(const std::string& method, double seconds) {
    GetEngine().ScheduleInvoke(*this, method, seconds);
}

} // namespace gp
