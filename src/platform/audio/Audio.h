#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/FieldCodec.h"

namespace gp {

/// The running game's audio device and sound library, set up once by the app; components that
/// make sources at run time reach them here.
class Audio {
public:
    static void Install(AudioDevice* device, const SoundLibrary* library);
    /// The device; throws when the app set none up.
    static AudioDevice& Device();
    /// The clip of that name, or nullptr (also when no library is installed).
    static const AudioClip* FindClip(const std::string& name);
};

/// Audio clips are named by string in content ("clip": "Pass1").
template <> struct AssetCatalog<AudioClip> {
    static constexpr const char* kKind = "sound";
    static const AudioClip* Find(const std::string& name) { return Audio::FindClip(name); }
    static std::string NameOf(const AudioClip& clip) { return clip.name; }
};

} // namespace gp
