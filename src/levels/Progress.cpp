#include "levels/Progress.h"

#include "levels/PrefKeys.h"
#include "platform/core/Prefs.h"

#include <algorithm>

namespace gp {

int Progress::Furthest(const Prefs& prefs) {
    return prefs.GetInt(PrefKeys::FurthestLevel, prefs.GetInt(PrefKeys::LastLevel, 1));
}

void Progress::Reach(Prefs& prefs, int level) {
    const int furthest = Furthest(prefs);
    // Without the key the furthest level is "LastLevel": a lower one would take it down too.
    if (level > furthest || (level < furthest && !prefs.HasKey(PrefKeys::FurthestLevel)))
        prefs.SetInt(PrefKeys::FurthestLevel, std::max(level, furthest));
    prefs.SetInt(PrefKeys::LastLevel, level);
}

void Progress::Choose(Prefs& prefs, int level) {
    if (!prefs.HasKey(PrefKeys::FurthestLevel))
        prefs.SetInt(PrefKeys::FurthestLevel, Furthest(prefs));
    prefs.SetInt(PrefKeys::LastLevel, level);
}

} // namespace gp
