#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>

namespace gp {

class TextLabel;
template <class T> class TypeBuilder;
enum class RewardOutcome;

/// The hint control of a level's top bar. Asked for a hint, it offers a rewarded video through
/// the ad controller, with the level held still while the video plays, and gives the hint once
/// the reward comes, or at once when no video can be shown: the next pin of a winning order
/// that the level checker proved (HintBook) and that fits the pins moved so far glows for a few
/// seconds. When no proven order fits what was moved, the hint says so and offers the restart.
class LevelHint : public Component {
public:
    /// Drawn around the pin to pull, in the world.
    Handle<SceneObject> Glow;
    /// The hint's message under the top bar, its text, and the restart control it may offer.
    Handle<SceneObject> Bubble;
    Handle<TextLabel> BubbleText;
    Handle<SceneObject> BubbleRestart;

    /// Bound to the hint control. Does nothing while a video is up or the level is decided.
    void Ask();
    /// Takes the glow and the message away.
    void OnDisable() override;

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<LevelHint>& type);

private:
    void AfterVideo(RewardOutcome outcome);
    void Give();
    /// Puts the message under the top bar, or at the bottom when the pin is high up.
    void PlaceBubble(const SceneObject* pin);
    void Hold();
    void Release();
    void PlaySound(const char* name);
    Routine Pulse(Handle<SceneObject> pin, Handle<SceneObject> level);
    Routine Say(std::string text, bool offerRestart, double seconds, Handle<SceneObject> level);

    bool m_videoUp = false;
    bool m_pinsWereReady = false;
};

} // namespace gp
