#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <type_traits>

namespace gp {

/// The full-screen ad operations that the level flow asks for after a level. The ad controller
/// implements them and makes itself the target; while no target is registered, or once it has
/// been destroyed, the calls are ignored.
class AdCalls {
public:
    virtual void ShowInterstitial() = 0;
    virtual void Show_Kobal_Vexa() = 0;
    virtual void Show_Vexa_Kobal() = 0;

    /// Makes the controller the target of the level flow's ad calls until it is destroyed.
    template <class T> static void SetTarget(T& controller) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<AdCalls, T>);
        Register(controller, controller);
    }
    /// The live target, or nullptr.
    static AdCalls* Target();
    /// Runs one operation on the target. A missing target and any failure inside the call are
    /// dropped without a message: the level flow goes on the same with or without ads.
    static void CallGuarded(void (AdCalls::*operation)());

protected:
    AdCalls() = default;
    AdCalls(const AdCalls&) = default;
    AdCalls& operator=(const AdCalls&) = default;
    ~AdCalls() = default;

private:
    static void Register(Component& owner, AdCalls& calls);
};

} // namespace gp
