#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/FieldCodec.h"

#include <string>

namespace gp {

class AudioSource;

/// One named sound of the sound registry, authored inside its list.
struct SoundClass {
    /// The sound's clip.
    const AudioClip* clip = nullptr;
    /// The source the registry made for this sound when it was created; owned by the registry.
    AudioSource* events = nullptr;
    /// Music (loops when played, toggled by SetMusic) or an effect (toggled by SetSound).
    bool _isMusic = false;
    /// The name callers play it by, matched exactly.
    std::string _name;
    /// The volume its source starts at, 0 to 1.
    float _volumn = 0.0f;

    /// The authored fields; `events` is made at run time and never authored.
    static void Describe(RecordFields<SoundClass>& fields) {
        fields.Field("clip", &SoundClass::clip)
            .Field("_isMusic", &SoundClass::_isMusic)
            .Field("_name", &SoundClass::_name)
            .Field("_volumn", &SoundClass::_volumn);
    }
};

} // namespace gp
