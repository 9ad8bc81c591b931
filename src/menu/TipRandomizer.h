#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace gp {

template <class T> class TypeBuilder;
class TextLabel;

/// Shows one of four gameplay tips, drawn at random when it starts, on its label.
class TipRandomizer : public Component {
public:
    /// Draws 1 to 4 from the engine's generator and shows that tip on `Tips`.
    void OnStart() override;

    /// Registers the label field for content and the trace.
    static void Describe(TypeBuilder<TipRandomizer>& type);

private:
    const std::string _Tip1 = "Tip: Snow + Water = Ice";
    const std::string _Tip2 = "Tip: Use Bomb to Kill Germ and Spike";
    const std::string _Tip3 = "Tip: Santa will jump on Ice";
    const std::string _Tip4 = "Tip: Beware of Bomb,Spike & Germ";
    Handle<TextLabel> Tips;
};

} // namespace gp
