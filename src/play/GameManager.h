#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace gp {

class AnimationPlayer;
class Image;
class Rigidbody2D;
class SpriteRenderer;
template <class T> class TypeBuilder;

/// The level play controller: knows Santa and the kid of the level being played, holds the
/// state that the pins, the elements and the level flow share while a level runs, walks Santa
/// towards the kid by pushes, and brings the camera close to the kid when he is reached. The
/// level flow switches its object off and on for every level, which makes it find the new Santa
/// and kid 0.5 s later and set the level up 0.6 s after that.
class GameManager : public Component {
public:
    /// Shown while a panel is up.
    Handle<Image> _BackGround;
    Handle<Image> _Panels;
    /// The pause, fail and pass panels and the win effect.
    Handle<SceneObject> GamePause;
    Handle<SceneObject> GameOver;
    Handle<SceneObject> GamePass;
    Handle<SceneObject> WinEffect;
    /// The level's controls in the top bar (pause, restart, hint): shown while the level plays,
    /// hidden while a panel is up.
    Handle<SceneObject> _Pause;
    Handle<SceneObject> _LevelBase;
    /// The level has been failed.
    bool _IsFail = false;
    /// Pins in the level: counted at every load, lowered by each pull.
    int _pinNumber = 0;
    /// The pins that moved in this level, by name, in the order they moved (a pin slid out and
    /// back moved twice); cleared by every load and replay. The hint reads it.
    std::vector<std::string> _PinsMoved;

    /// The registered single instance.
    static Handle<GameManager> Instance;

    /// Santa (tag "Player") and the kid (tag "Kid"), found 0.5 s after each enable.
    Handle<SceneObject> _Player;
    Handle<SceneObject> _Kid;
    /// Taken from Santa's and the kid's trees at the set-up.
    Handle<SceneObject> _GiftEffect;
    Handle<SpriteRenderer> HappySanta;
    Handle<SpriteRenderer> SadSanta;
    Handle<SpriteRenderer> SadKid;
    Handle<SpriteRenderer> HappyKid;
    Handle<SpriteRenderer> WaitingKid;
    Handle<AnimationPlayer> _PlayerAnimation;
    Handle<AnimationPlayer> _KidAnimation;
    Handle<SceneObject> _Static;
    Handle<SceneObject> _Animating;
    /// Plays "FadeOut" at the first frame.
    Handle<AnimationPlayer> _Fader;
    /// The level's tutorial hint (tag "Tutorial"), when it has one.
    Handle<SceneObject> Tutorial;
    Handle<Rigidbody2D> _PlayerRB2D;
    /// Santa may walk.
    bool _ReadyToMove = false;
    /// Santa has arrived at the kid.
    bool _IsKidReached = false;
    /// The kid lies to the left, or to the right, of Santa.
    bool _IsKidLeft = false;
    bool _IsKidRight = false;
    /// Santa stands on something.
    bool _Grounded = true;
    /// A set-up has run since the scene began.
    bool _LevelLoaded = false;
    /// Lava is cooling into rock.
    bool _isIce = false;
    /// Multiplies the horizontal part of every push and of the air correction.
    int _FaceDirector = 1;

    /// The kid has been reached.
    bool Won() const { return won; }
    void Won(bool value) { won = value; }

    /// Registers the instance (a second copy destroys itself), plays "FadeOut" on _Fader and
    /// clears _IsFail and Won.
    void OnStart() override;
    /// Schedules ReferenceGetter in 0.5 s.
    void OnEnable() override;
    /// Points the direction at the kid and, while Santa is in the air, slows him sideways.
    void OnUpdate() override;

    /// Starts one MoveRoutine: one push 0.5 s of real time from now.
    void _Move();
    /// One push: after 0.5 s of real time (running on through a pause), pushes Santa towards
    /// the kid if he may walk, has not arrived and a level is set up.
    Routine MoveRoutine();
    /// One push left or right: a force for one physics step.
    void KidLeft();
    void KidRight();
    /// A strong push along Santa's own axes in the walking direction, when he meets rock.
    void WalkOnIce();
    /// Stops Santa's animation and motion if he is walking.
    void _NotGround();
    /// Brings the camera of the level flow controller close to the target over 2 s, after a
    /// 0.5 s wait in game time. Start it on the caller's own component; it ends at once when
    /// the target is missing, and as soon as the target goes.
    Routine CameraZoomOut(Handle<SceneObject> target);
    /// Finds Santa and the kid, then schedules Instantiator in 0.6 s; does nothing when a newer
    /// enable has its own find coming.
    void ReferenceGetter();
    /// The level set-up: tutorial hint, faces, bodies, animations, facing direction. Does
    /// nothing when a newer find or set-up is due.
    void Instantiator();

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<GameManager>& type);

private:
    bool _IsMoving = false;
    bool won = false;
    // Finds and set-ups scheduled and not yet run; a newer one makes the older ones stale.
    int m_findsDue = 0;
    int m_setUpsDue = 0;
};

} // namespace gp
