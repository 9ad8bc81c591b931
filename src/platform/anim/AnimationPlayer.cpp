/*
 * Moves the clips in m_playing forward on each update and writes their sampled values to the
 * objects they drive. Starting a clip binds its track paths to objects once, drops playing clips
 * that write one of the same properties, and shows the first frame at once. List order is writing
 * order, so the last entry is written last. Writing a value can disable this player and so empty
 * the list, which is why values are applied from copies. Clips are held by pointer and must
 * outlive their playing.
 */
#include "platform/anim/AnimationPlayer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace gp {

GIFTPIN_COMPONENT(AnimationPlayer) {
    type.Field("clips", &AnimationPlayer::clips)
        .Field("defaultClip", &AnimationPlayer::defaultClip)
        .Field("playAutomatically", &AnimationPlayer::playAutomatically)
        .State("playing",
               [](const AnimationPlayer& player) { return nlohmann::json(player.PlayingClips()); });
}

namespace {

/// The object at a track's path from `from`: "" itself, names down through children, ".." up.
SceneObject* Resolve(SceneObject& from, const std::string& path) {
    SceneObject* at = &from;
    size_t start = 0;
    // For "../Face" the first pass steps to the parent and the second finds its child "Face". The
    // min turns a search without a slash into the end of the path, and a step that finds nothing
    // ends the walk with null.
    while (at && start < path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        at = part == ".." ? at->Parent() : at->FindChild(part);
        start = slash + 1;
    }
    return at;
}

bool DrivesLook(TrackProperty property) {
    return property == TrackProperty::Color || property == TrackProperty::Alpha ||
           property == TrackProperty::Sprite;
}

// Colour and alpha write the same colour.
TrackProperty Channel(TrackProperty property) {
    // This makes an alpha clip and a colour clip on the same object count as overlapping in
    // StopOverlapping.
    return property == TrackProperty::Alpha ? TrackProperty::Color : property;
}

/// Calls `change(sprite, color)` for each component of the object that shows a sprite in a
/// colour: its SpriteRenderer and its UI Image. Another such component type goes here.
template <class F> bool ForEachLook(SceneObject& object, F&& change) {
    // An object that has both components gets both changed; the result tells whether there was
    // either.
    bool found = false;
    if (auto* renderer = object.GetComponent<SpriteRenderer>()) {
        change(renderer->sprite, renderer->color);
        found = true;
    }
    if (auto* image = object.GetComponent<Image>()) {
        change(image->sprite, image->color);
        found = true;
    }
    return found;
}

bool HasLook(SceneObject& object) {
    // The empty change leaves the object alone; only the result of the search is wanted.
    return ForEachLook(object, [](std::string&, Color&) {});
}

void ApplyValue(SceneObject& target, TrackProperty property, const TrackValue& value) {
    const auto& n = value.numbers;
    switch (property) {
    case TrackProperty::Position:
        // Writing an unchanged transform would still wake the physics bodies that touch it.
        if (target.LocalPosition() != Vec2{n[0], n[1]})
            target.SetLocalPosition({n[0], n[1]});
        break;
    case TrackProperty::Scale:
        // The same guard as for position: an unchanged scale is not written again.
        if (target.LocalScale() != Vec2{n[0], n[1]})
            target.SetLocalScale({n[0], n[1]});
        break;
    case TrackProperty::Rotation:
        if (target.LocalRotation() != n[0])
            target.SetLocalRotation(n[0]);
        break;
    case TrackProperty::Color:
        ForEachLook(target, [&](std::string&, Color& color) { color = {n[0], n[1], n[2], n[3]}; });
        break;
    case TrackProperty::Alpha:
        // Red, green and blue keep their values, unlike in a colour track, which writes all four.
        ForEachLook(target, [&](std::string&, Color& color) { color.a = n[0]; });
        break;
    case TrackProperty::Sprite:
        ForEachLook(target, [&](std::string& sprite, Color&) { sprite = value.sprite; });
        break;
    case TrackProperty::Active:
        // Any number but 0 means active. A linear track from 1 to 0 therefore keeps its object
        // active until the last key is reached.
        if (target.ActiveSelf() != (n[0] != 0.0f))
            target.SetActive(n[0] != 0.0f);
        break;
    }
}

} // namespace

bool AnimationPlayer::Play() {
    if (!defaultClip || !IsActiveAndEnabled())
        return false;
    Start(*defaultClip);
    return true;
}

bool AnimationPlayer::Play(const std::string& name) {
    const AnimationClip* clip = FindClip(name);
    // Checked before the enabled state, so an unknown name is logged even when the player is
    // disabled.
    if (!clip) {
        Log::Warning("animation player \"" + Object().Path() + "\" has no clip \"" + name + "\"");
        return false;
    }
    if (!IsActiveAndEnabled())
        return false;
    Start(*clip);
    return true;
}

void AnimationPlayer::Stop() {
    // The driven objects keep the values last written; nothing is put back.
    m_playing.clear();
}

void AnimationPlayer::Stop(const std::string& name) {
    // Only an unknown name is logged; stopping a known clip that is not playing does nothing.
    if (!FindClip(name)) {
        Log::Warning("animation player \"" + Object().Path() + "\" has no clip \"" + name +
                     "\" to stop");
        return;
    }
    std::erase_if(m_playing, [&](const Playing& p) { return p.clip->name == name; });
}

void AnimationPlayer::Rewind() {
    for (Playing& playing : m_playing)
        playing.position = 0.0;
    // Applying a clip may disable this player and clear m_playing, which would break a loop over
    // the list itself.
    const std::vector<Playing> rewound = m_playing;
    for (const Playing& playing : rewound)
        Apply(playing);
}

bool AnimationPlayer::IsPlaying() const {
    return !m_playing.empty();
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
    return std::any_of(m_playing.begin(), m_playing.end(),
                       [&](const Playing& p) { return p.clip->name == name; });
}

std::vector<std::string> AnimationPlayer::PlayingClips() const {
    std::vector<std::string> names;
    for (const Playing& playing : m_playing)
        names.push_back(playing.clip->name);
    return names;
}

void AnimationPlayer::OnEnable() {
    // OnDisable has emptied the list, so enabling the object again starts the default clip from
    // its beginning.
    if (playAutomatically)
        Play();
}

void AnimationPlayer::OnUpdate() {
    const double seconds = GetEngine().GetTime().deltaTime;
    std::vector<Playing> sampled;
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        bool ended = false;
        it->position = it->clip->Advance(it->position, seconds, ended);
        // Copied after the advance and before the erase, so a once clip that ends in this update
        // still writes its last frame.
        sampled.push_back(*it);
        it = ended ? m_playing.erase(it) : it + 1;
    }
    // Applying may deactivate this object (a clip that hides its own player), which stops
    // every clip: the copies stay valid.
    for (const Playing& playing : sampled)
        Apply(playing);
}

void AnimationPlayer::OnDisable() {
    Stop();
}

const AnimationClip* AnimationPlayer::FindClip(const std::string& name) const {
    // The default clip can be played by name without being in the clips list. If names repeat, it
    // wins, then the earliest entry.
    if (defaultClip && defaultClip->name == name)
        return defaultClip;
    for (const AnimationClip* clip : clips)
        if (clip && clip->name == name)
            return clip;
    return nullptr;
}

void AnimationPlayer::Start(const AnimationClip& clip) {
    const auto playing = std::find_if(m_playing.begin(), m_playing.end(),
                                      [&](const Playing& p) { return p.clip == &clip; });
    if (playing != m_playing.end()) {
        // A clip that is already playing keeps its position and only moves to the end of the list,
        // to be written last: starting A in A, B, C gives B, C, A.
        std::rotate(playing, playing + 1, m_playing.end());
        return;
    }
    Playing started{&clip, 0.0, BindTargets(clip)};
    // Must come before the new entry is added, or the clip would overlap with itself and be
    // removed.
    StopOverlapping(started);
    m_playing.push_back(started);
    // Shows the frame at position 0 without waiting for the next update, and uses the local copy
    // because applying may clear the list.
    Apply(started);
}

std::vector<Handle<SceneObject>> AnimationPlayer::BindTargets(const AnimationClip& clip) {
    std::vector<Handle<SceneObject>> targets;
    std::string missing;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const ClipTrack& track = clip.tracks[i];
        SceneObject* target = Resolve(Object(), track.path);
        const std::string label =
            "track " + std::to_string(i) + " (" + PropertyName(track.property) + ") ";
        if (!target)
            missing += "; " + label + "finds no object at \"" + track.path + "\"";
        else if (DrivesLook(track.property) && !HasLook(*target))
            missing +=
                "; " + label + "finds no sprite renderer or image on \"" + target->Path() + "\"";
        // An empty handle is added for a missing object too, so that targets and tracks keep the
        // same index; StopOverlapping and Apply depend on it.
        targets.emplace_back(target);
    }
    // The insert succeeds only the first time, so this player logs a clip's missing targets once
    // and not at every start. The substr drops the "; " in front of the first entry.
    if (!missing.empty() && m_warnedClips.insert(clip.name).second)
        Log::Warning("animation player \"" + Object().Path() + "\", clip \"" + clip.name +
                     "\": " + missing.substr(2));
    return targets;
}

void AnimationPlayer::StopOverlapping(const Playing& started) {
    auto overlaps = [&](const Playing& other) {
        // Tracks overlap when they drive the same object through the same channel. The check for a
        // live target keeps two tracks that found nothing from matching each other.
        for (size_t i = 0; i < started.clip->tracks.size(); ++i)
            for (size_t j = 0; j < other.clip->tracks.size(); ++j)
                if (started.targets[i].Get() && started.targets[i] == other.targets[j] &&
                    Channel(started.clip->tracks[i].property) ==
                        Channel(other.clip->tracks[j].property))
                    return true;
        return false;
    };
    // One shared channel is enough to remove the whole older clip, including its tracks that touch
    // nothing else in common.
    std::erase_if(m_playing, overlaps);
}

void AnimationPlayer::Apply(const Playing& playing) {
    const float time = playing.clip->TimeAt(playing.position);
    // A track whose object was not found or no longer exists is skipped, and the clip's other
    // tracks go on.
    for (size_t i = 0; i < playing.clip->tracks.size(); ++i)
        if (SceneObject* target = playing.targets[i].Get())
            ApplyValue(*target, playing.clip->tracks[i].property,
                       playing.clip->tracks[i].Sample(time));
}

} // namespace gp
