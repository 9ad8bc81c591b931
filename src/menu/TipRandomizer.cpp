/*
 * Picks one of four fixed texts with the engine's random generator at start and puts it on the
 * label.
 */
#include "menu/TipRandomizer.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace gp {

void TipRandomizer::OnStart() {
    // The upper bound is exclusive; a fifth tip needs its own case and a bound of 6.
    switch (GetEngine().GetRandom().Range(1, 5)) {
    case 1:
        Tips->SetText(_Tip1);
        break;
    case 2:
        Tips->SetText(_Tip2);
        break;
    case 3:
        Tips->SetText(_Tip3);
        break;
    case 4:
        Tips->SetText(_Tip4);
        break;
    }
}

void TipRandomizer::Describe(TypeBuilder<TipRandomizer>& type) {
    type.Field("Tips", &TipRandomizer::Tips);
}

GIFTPIN_COMPONENT(TipRandomizer) {
    TipRandomizer::Describe(type);
}

} // namespace gp
