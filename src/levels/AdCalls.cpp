#include "levels/AdCalls.h"

namespace gp {

namespace {
Handle<Component> g_owner;
AdCalls* g_calls = nullptr;
} // namespace

void AdCalls::Register(Component& owner, AdCalls& calls) {
    g_owner = &owner;
    g_calls = &calls;
}

bool AdCalls::ShowRewardedFor(std::function<void(RewardOutcome)>) {
    return false;
}

AdCalls* AdCalls::Target() {
    return g_owner ? g_calls : nullptr;
}

void AdCalls::CallGuarded(void (AdCalls::*operation)()) {
    try {
        if (AdCalls* target = Target())
            (target->*operation)();
    } catch (...) {
        // Ads never stop the level flow, and a failed ad is not the player's concern.
    }
}

} // namespace gp
