#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

template <class T> class TypeBuilder;

/// The flags that the level flow, the level play controller and the pins share while a level
/// is played. It offers no operations: the others read and write its fields through Instance.
/// It must start before the level flow controller and before the first pin.
class Global : public Component {
public:
    /// The registered single instance.
    static Handle<Global> Instance;

    /// Dependent pins may be pulled.
    bool _PinUnlocked = false;
    /// The player has not yet reached the beyond stage; while false, tutorial hints are hidden.
    bool _isFirstTime = false;
    /// The pins take taps only while this is true.
    bool _isReady = false;
    /// Action-key pins not yet pulled, over the whole scene's life.
    int _ActionKeyLeft = 0;

    /// Reads "FirstTime".
    void OnCreate() override;
    /// Unlocks pins, registers the instance (a second copy destroys itself) and computes the
    /// first-time flag, in that order; a copy still runs all three on its own fields.
    void OnStart() override;

    /// Registers the fields for content and the trace.
    static void Describe(TypeBuilder<Global>& type);

private:
    int GetFirstTime = 0;
};

} // namespace gp
