#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider2D.h"

#include <string>

namespace gp {

class AnimationPlayer;
class BoxCollider2D;
template <class T> class TypeBuilder;

/// A pin of a level. It sits on the pin's tap area, a child of the pin body, with the tap
/// area's box collider beside it: the head's ring, which an unlock marker must enter. Each frame
/// it looks for a tap inside that box grown to a fingertip across (TapSquare); by the pin's
/// kind and the global lock (Global::_PinUnlocked) the tap pulls the pin out, slides it out or
/// back, or is refused with a shake. Pulling an action pin or sliding out a slide-action pin
/// sets Santa walking. Pins know nothing of each other: they share Global's flags and the level
/// play controller's fields. The pull moves the body along its own down axis (-y).
class keyTrigger : public Component {
    // Fields in the order the design lists them; private ones are working state.
    float timeElapsed = 0.0f;

public:
    /// Seconds that PullPin, MovePin and MovePinReverse run.
    float lerpDuration = 2.0f;

private:
    float endValue = 10.0f;
    float valueToLerp = 0.0f;
    Vec3 startingPos;
    bool isMoved = false;
    Handle<BoxCollider2D> _Key;
    Handle<AnimationPlayer> _KeyOut;

public:
    /// Held by the global lock until it is unlocked (and, for a slide-action pin, by
    /// _DependentOn while that object is active).
    bool _isDependent = false;
    /// Pulled out; starts Santa's walk.
    bool _isActionKey = false;
    /// Pulled out.
    bool _isNormalKey = false;
    /// Slides out by _MoveOffset, and back on the next tap.
    bool _isSlideKey = false;
    /// Slides out and starts Santa's walk; slides back on the next tap.
    bool _isSlideActionKey = false;
    /// The object that blocks this pin.
    Handle<SceneObject> _DependentOn;
    bool _Dependent_Gone = false;
    /// Slide velocity: a slide moves the body by 5 x _MoveOffset per second.
    Vec3 _MoveOffset;

    /// Takes the body's place, the tap area's box and the body's animation player.
    void OnCreate() override;
    /// Locks dependent pins, counts an action pin and schedules ReadyState in 2.5 s.
    void OnStart() override;
    /// Takes a tap that lands in the tap area, when the level accepts taps.
    void OnUpdate() override;
    /// An "UnlockPin" or "LockedPin" marker entering the tap area unlocks every dependent pin.
    void OnTriggerBegin(Collider2D& other) override;

    /// Lets the pins take taps (Global::_isReady).
    void ReadyState();
    /// Plays the pull's sounds (and starts the walk for an action pin), then moves the body
    /// along its down axis a unit a frame and hides it once 0.3 s have passed.
    Routine PullPin();
    /// "WrongKey" and half a second of shaking about the body's first place, where it stays;
    /// the head wobbles.
    Routine ShakeLockedPin();
    /// The head's wobble that answers a refused tap: its look only, for 0.4 s.
    Routine Wobble();
    /// Slides the body by _MoveOffset x 5 per second for lerpDuration seconds; a slide-action
    /// pin starts the walk.
    Routine MovePin();
    /// Slides the body back the same way.
    Routine MovePinReverse();

    /// The world square in which a tap counts: the tap area's box, turned with it and grown to
    /// at least a fingertip across (48 dp on a phone). Squares of a level's pins must not
    /// overlap, since one tap in two of them moves both pins.
    ColliderShape TapSquare() const;
    /// Whether a slide or slide-action pin is out: its next tap slides it back.
    bool IsOut() const { return isMoved; }
    /// The tap handling of the pin whose head holds `part` (a child of the pin's "Head"), found
    /// on the head's sibling "TapArea"; nullptr when the pin has none.
    static keyTrigger* OfHeadPart(const SceneObject& part);

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<keyTrigger>& type);

private:
    /// Acceptance: an accepted tap goes on to the rules.
    bool TapLandsHere() const;
    /// A tap on the pin before the level takes taps, while it runs.
    bool TapComesEarly() const;
    /// "Refused" and a wobble: the tap is seen and does nothing.
    void EarlyFeedback();
    /// The tap rules, in the order they are tested.
    void ResolveTap();
    void ResolveSlideTap();
    void ResolveSlideActionTap();
    /// The pin body: the tap area's parent.
    SceneObject& Body() const;
    void HideHint() const;
    /// Tells the level play controller that this pin moves (GameManager::_PinsMoved).
    void RecordMove() const;
    void PlaySound(const std::string& name);
    /// A stem followed by a digit from 1 to `highest`.
    std::string Numbered(const char* stem, int highest) const;
    void LockedFeedback();
    void WalkCue() const;
    Routine Slide(float direction);
};

} // namespace gp
