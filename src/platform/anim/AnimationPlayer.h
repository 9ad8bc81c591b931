#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Component.h"

#include <set>
#include <string>
#include <vector>

namespace gp {

/// Plays named clips on its object's tree, advanced by scaled game time in OnUpdate. Several
/// clips may play at once as long as they drive different properties: playing a clip stops
/// every other clip of the player that drives one of the same properties of the same object,
/// so the later clip wins it. A stopped clip (at the end of a once clip, or by Stop) leaves the
/// values where they are. Colour, alpha and sprite tracks drive the target's SpriteRenderer and
/// UI Image. An inactive or disabled player plays nothing.
/// Authored fields: clips, defaultClip, playAutomatically.
class AnimationPlayer : public Component {
public:
    std::vector<const AnimationClip*> clips;    ///< the clips it plays by name
    const AnimationClip* defaultClip = nullptr; ///< Play() plays it; also playable by name
    bool playAutomatically = true;              ///< play the default clip on each enable

    /// Plays the default clip; false when there is none or the player is not active.
    bool Play();
    /// Plays the clip of that name from its start, or, when it is playing, makes it the latest
    /// without moving its time. False when the player is not active; false with a warning when
    /// the clip is not one of the player's.
    bool Play(const std::string& name);
    /// Stops every clip.
    void Stop();
    /// Stops the clip of that name; warns when it is not one of the player's.
    void Stop(const std::string& name);
    /// Puts every playing clip back to its start.
    void Rewind();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    /// The names of the playing clips, earliest first (the last one wins shared properties).
    std::vector<std::string> PlayingClips() const;

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    struct Playing {
        const AnimationClip* clip = nullptr;
        double position = 0.0;
        std::vector<Handle<SceneObject>> targets; ///< one per track, bound when play starts
    };

    const AnimationClip* FindClip(const std::string& name) const;
    void Start(const AnimationClip& clip);
    std::vector<Handle<SceneObject>> BindTargets(const AnimationClip& clip);
    void StopOverlapping(const Playing& started);
    static void Apply(const Playing& playing);

    std::vector<Playing> m_playing;
    std::set<std::string> m_warnedClips; ///< clips whose missing targets were reported
};

} // namespace gp
