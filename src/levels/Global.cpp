/*
 * Turns the stored "FirstTime" value into the shared first-time flag in two steps, a read at
 * creation and a comparison at start.
 */
#include "levels/Global.h"

#include "levels/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

Handle<Global> Global::Instance;

void Global::OnCreate() {
    // Read once: a 1 stored later leaves this copy unchanged, so levelManager::Loader clears
    // _isFirstTime itself.
    GetFirstTime = GetEngine().GetPrefs().GetInt(PrefKeys::FirstTime, 0);
}

void Global::OnStart() {
    _PinUnlocked = true;
    RegisterSingleInstance(Instance, *this);
    // An unwritten key reads 0, giving true; a stored 1 gives false.
    _isFirstTime = GetFirstTime != 1;
}

void Global::Describe(TypeBuilder<Global>& type) {
    type.Field("_PinUnlocked", &Global::_PinUnlocked)
        .Field("_isFirstTime", &Global::_isFirstTime)
        .State("GetFirstTime", [](const Global& g) { return g.GetFirstTime; })
        .Field("_isReady", &Global::_isReady)
        .Field("_ActionKeyLeft", &Global::_ActionKeyLeft)
        .Instance([] { return Global::Instance.Get(); });
}

GIFTPIN_COMPONENT(Global) {
    Global::Describe(type);
}

} // namespace gp
