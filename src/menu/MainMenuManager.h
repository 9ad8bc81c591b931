#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace gp {

template <class T> class TypeBuilder;
class AnimationPlayer;
class Canvas;
class Image;
class InputField;

/// The menu scene's controller: panels, the sound and music toggles, play with its fade, the
/// links, sharing, and the test field that picks the level to play. Its operations are bound
/// to the menu's buttons.
class MainMenuManager : public Component {
public:
    /// The live menu controller, set when it starts.
    static Handle<MainMenuManager> instance;

    Handle<Canvas> Settings;
    Handle<SceneObject> Menu;
    Handle<Image> Sound;
    Handle<Image> Music;
    Handle<InputField> TestLevel;
    Handle<AnimationPlayer> Animator;
    Handle<AnimationPlayer> SantaLoop;

    /// Asks for the small banner (any failure dropped) and starts Santa's clip 2.5 s later.
    void OnCreate() override;
    void OnStart() override;

    /// Click, then hides the canvas.
    void CanvasOff(Canvas& canvas);
    /// Click, then shows the canvas.
    void CanvasOn(Canvas& canvas);
    /// Click, flips the sound image, and toggles the sound effects.
    void SoundSet();
    /// Click, flips the music image, and toggles the music.
    void MusicSet();
    /// Plays the fade-out and loads the game 1 s later.
    void Fader();
    /// Switches the music to the game's and starts loading "GamePlay".
    void SceneLoader();
    /// Click, then opens the privacy policy.
    void OpenPrivacyPolicy();
    /// Click, then opens the maker's store page.
    void OpenMoreGames();
    /// Stores the test field's number as the level to play (the furthest level stays); throws,
    /// storing nothing, when the text is not a 32-bit whole number.
    void TESTLOADER();
    /// Sends the game's store page as plain text through the share sheet.
    void OnShareClicked();

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<MainMenuManager>& type);

private:
    void AnimationSanta();
    void Click();
};

} // namespace gp
