#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <functional>
#include <type_traits>

namespace gp {

/// How a rewarded video shown for the player ended.
enum class RewardOutcome {
    Rewarded, ///< watched to its end: the game grants what it offered for it
    Skipped,  ///< closed before its end
    NotShown, ///< the show failed
};

/// The full-screen ad operations that the level flow asks for after a level. The ad controller
/// implements them and makes itself the target; while no target is registered, or once it has
/// been destroyed, the calls are ignored.
class AdCalls {
public:
    virtual void ShowInterstitial() = 0;
    virtual void Show_Kobal_Vexa() = 0;
    virtual void Show_Vexa_Kobal() = 0;
    /// Shows a rewarded video for something the game grants. Returns false, showing nothing,
    /// when no video is ready; else `done` hears once, later, how the video ended. A controller
    /// without rewarded videos shows none.
    virtual bool ShowRewardedFor(std::function<void(RewardOutcome)> done);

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
