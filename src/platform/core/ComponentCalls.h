#pragma once

#include <cstdint>
#include <type_traits>

namespace gp {

class Component;
class Collider2D;
struct Collision2D;

/// The engine's calls that a component type may have code of its own for. A scene holds many
/// components with nothing to do each frame or with a report (bodies, colliders, sprites):
/// the engine calls each only where its type overrides the call.
namespace ComponentCalls {
inline constexpr uint16_t kUpdate = 1u << 0;
inline constexpr uint16_t kContactBegin = 1u << 1;
inline constexpr uint16_t kContactPersist = 1u << 2;
inline constexpr uint16_t kContactEnd = 1u << 3;
inline constexpr uint16_t kTriggerBegin = 1u << 4;
inline constexpr uint16_t kTriggerPersist = 1u << 5;
inline constexpr uint16_t kReports =
    kContactBegin | kContactPersist | kContactEnd | kTriggerBegin | kTriggerPersist;
inline constexpr uint16_t kAll = 0xFFFF;

/// The calls T overrides. A base's own member pointer type names the base, so an override
/// anywhere between Component and T counts.
template <class T> constexpr uint16_t Of() {
    static_assert(
        requires {
            &T::OnUpdate;
            &T::OnContactBegin;
            &T::OnContactPersist;
            &T::OnContactEnd;
            &T::OnTriggerBegin;
            &T::OnTriggerPersist;
        },
        "a component's engine calls must be public");
    uint16_t calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>)
        calls |= kUpdate;
    using ContactCall = void (Component::*)(const Collision2D&);
    using TriggerCall = void (Component::*)(Collider2D&);
    if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), ContactCall>)
        calls |= kContactBegin;
    if constexpr (!std::is_same_v<decltype(&T::OnContactPersist), ContactCall>)
        calls |= kContactPersist;
    if constexpr (!std::is_same_v<decltype(&T::OnContactEnd), ContactCall>)
        calls |= kContactEnd;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), TriggerCall>)
        calls |= kTriggerBegin;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerPersist), TriggerCall>)
        calls |= kTriggerPersist;
    return calls;
}
} // namespace ComponentCalls

} // namespace gp
