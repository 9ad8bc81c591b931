#pragma once

#include "levels/LevelTemplates.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

class AnimationPlayer;
class Camera;
class GameManager;
class TextLabel;
template <class T> class TypeBuilder;

/// The level flow controller: decides which level is played, places its template as the only
/// child of its own object, resets the level play controller and the panels for it, stores the
/// progress, and ends a level with the pass or fail panel, its sound and an ad.
///
/// Levels 1 to 74 play their own templates in order (the numbered stage); after them every
/// level is a random template shown under a number rising from 75 (the beyond stage). The
/// level play controller and Global must start before this controller, whose first frame loads
/// the first level.
class levelManager : public Component {
public:
    /// The registered single instance.
    static Handle<levelManager> Instance;
    /// Numbered stage: the next template to load. Beyond stage: the value it had when that
    /// stage began. Set afresh at every first frame.
    static int levelNumber;

    Handle<SceneObject> _Loader;
    Handle<SceneObject> _PlayerPosition;
    /// The object of the level play controller, switched off and on by every load.
    Handle<SceneObject> GameMan;
    /// The game camera, taken at the first frame from _MainCameraTransform.
    Handle<Camera> _MainCamera;
    Handle<SceneObject> _MainCameraTransform;
    /// Shows "Level " and the level number.
    Handle<TextLabel> Level;
    /// Plays the fade "FadeOut".
    Handle<AnimationPlayer> Animator;
    /// The display number of the next beyond-stage level.
    int Beyond = 0;

    /// Reads the stored progress.
    void OnCreate() override;
    /// Registers the instance, sets the counters from the stored progress and loads a level.
    void OnStart() override;
    /// The Back key: the pause control while it is shown, the resume control while the pause
    /// panel is up, and nothing else; in a level it never leaves the game.
    void OnUpdate() override;

    /// Loads the next level.
    void Loader();
    /// Loads the level being played again; changes no label and no key.
    void ReplayLoader();
    /// Ends a won level: the win kept at once, pass panel, "GameWin" and an ad chosen by
    /// levelNumber. Does nothing while the level is failed and not won.
    void LevelComplete();
    /// Ends a failed level: fail panel, "GameLose", an ad, and game time stopped. Does nothing
    /// unless the level is failed.
    void LevelFail();
    /// Plays "FadeOut" on Animator.
    void LevelFader();
    /// The template number of the level that the last load or replay placed; 0 before any, or
    /// when no template loaded.
    int PlacedTemplate() const { return m_placed; }
    /// Stops game time and blocks the pins under the pause panel; every second pause of the
    /// run shows an ad.
    void Pause();
    /// Takes the pause panel down and runs game time again; the pins take taps 1 s later.
    void Resume();
    /// Lets the pins take taps again.
    void ReadyState();
    /// Leaves for the menu: game time running, the menu music, "Home" loading and the placed
    /// level gone.
    void ReturnHome();

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<levelManager>& type);

private:
    /// Steps shared by loading and replay: Santa held, the level running, no panel images.
    void ResetForPlay(GameManager& game);
    /// The camera back at size 20 over (0, 0).
    void ResetCamera();
    /// Hides the pass, fail and pause panels and the win effect.
    void HidePanels(GameManager& game);
    /// Switches the level play controller off and on and removes the placed level.
    void ClearLevel();
    /// Places a found template under this object (its tile map behind the elements) and
    /// counts the pins of the level.
    void PlaceLevel(const LevelTemplates::Found& found);
    /// The number the loading step stores for the level it loads: the counter in the numbered
    /// stage, else the beyond number.
    int LevelToStore() const;
    /// Stores what the next loading step will store ("LastLevel", and "LastLevel_R" when that
    /// step is in the beyond stage), so that a launch after quitting on the pass panel, or after
    /// the app was killed there, starts the next level.
    void KeepWin();
    /// Counts a pause on the ad controller and shows the ad every second one.
    void CountPause();
    void PlaySound(const char* name);
    int RandomTemplate();

    int _LastLevel = 0;
    int a = 0;
    int replay = 0;
    int m_placed = 0;
};

} // namespace gp
