#pragma once

#include "platform/core/ContentError.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gp {

/// A sound recipe that cannot be used: the message names the file, the field and what was
/// expected.
class SoundRecipeError : public ContentError {
public:
    using ContentError::ContentError;
};

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay, sustain, release. Decay and release are exponential.
struct Envelope {
    double attack = 0.005; ///< seconds from silence to full level
    double decay = 0.0;    ///< seconds to fall 99% of the way from full level to sustain
    double sustain = 1.0;  ///< level, 0 to 1, held until the voice is let go
    double release = 0.05; ///< seconds to fade out once the voice is let go
};

/// One oscillator layer of a sound or of an instrument.
struct VoiceDef {
    Waveform wave = Waveform::Sine;
    double frequency = 0.0;    ///< Hz; 0: the note's pitch in an instrument, white noise for noise
    double ratio = 1.0;        ///< multiplies every frequency of the voice (overtones)
    double frequencyEnd = 0.0; ///< Hz reached at the end of the sweep; 0: a steady pitch
    double lowPass = 0.0;      ///< cut-off in Hz of a two-pole low-pass; 0: none
    double lowPassEnd = 0.0;   ///< low-pass cut-off at the end of the sweep; 0: steady
    double highPass = 0.0;     ///< cut-off in Hz of a one-pole high-pass; 0: none
    double highPassEnd = 0.0;  ///< high-pass cut-off at the end of the sweep; 0: steady
    double sweepSeconds = 0.0; ///< how long the sweeps take; 0: the voice's held length
    double vibratoRate = 0.0;  ///< Hz
    double vibratoDepth = 0.0; ///< semitones
    Envelope envelope;
    double gain = 1.0;
    double start = 0.0;  ///< seconds after the sound, or the note, begins
    double length = 0.0; ///< seconds held before the release; 0 in an instrument: the note's
};

/// A named set of voices that a track plays its notes on.
struct Instrument {
    std::string name;
    std::vector<VoiceDef> voices;
};

/// One note of a track: a MIDI pitch, a rest or a hit at the instrument's own pitch.
struct Note {
    static constexpr int kRest = -1;
    static constexpr int kHit = -2;
    int pitch = kRest;
    double beats = 1.0;
};

/// One line of a tune, played `repeat` times on one instrument.
struct Track {
    int instrument = 0; ///< index into SoundRecipe::instruments
    double gain = 1.0;
    int repeat = 1;
    std::vector<Note> notes;

    /// Beats of all the repeats together.
    double Beats() const;
};

/// How to make one sound, read from content/sounds/<Name>.json. Either an effect:
///   {"gain": 0.5, "voices": [{"wave": "sine", "note": "C6", "start": 0.05, "length": 0.1,
///     "freqEnd": 300, "sweepTime": 0.2, "ratio": 2, "lowPass": 3000, "lowPassEnd": 500,
///     "highPass": 200, "highPassEnd": 800, "vibrato": {"rate": 6, "depth": 0.3},
///     "envelope": {"attack": 0.01, "decay": 0.3, "sustain": 0, "release": 0.2}, "gain": 0.5}]}
/// ("freq" in Hz may stand for "note"; only "wave", a pitch for tones, and "length" are
/// required), or a looping tune:
///   {"tempo": 150, "instruments": {"bell": [voices, pitch and length from the notes]},
///    "tracks": [{"instrument": "bell", "gain": 1, "repeat": 1,
///                "notes": [["E5", 1], [64, 0.5], ["-", 0.5], ["x", 2]]}]}
/// where a note is [pitch, beats]: a name, a MIDI number, "-" for a rest or "x" for a hit at
/// the instrument's own pitch. Every track of a tune lasts the same number of beats.
struct SoundRecipe {
    std::string name; ///< the file's stem
    std::string file; ///< where the recipe came from, for messages
    double gain = 1.0;
    std::vector<VoiceDef> voices; ///< an effect's voices; empty for a tune
    double tempo = 0.0;           ///< a tune's beats per minute
    std::vector<Instrument> instruments;
    std::vector<Track> tracks; ///< a tune's tracks; empty for an effect

    bool IsTune() const { return !tracks.empty(); }
    /// The sound's length: a tune's loop, or until an effect's last release ends.
    double Seconds() const;

    /// Reads and checks a recipe file; throws SoundRecipeError naming the file and field.
    static SoundRecipe Load(const std::filesystem::path& file);
    /// Checks recipe text as if read from `file`; throws SoundRecipeError.
    static SoundRecipe Parse(const std::string& text, const std::filesystem::path& file);
    /// The MIDI number of a pitch name such as "E5", "F#4" or "Bb3"; -1 when it is not one.
    static int PitchFromName(const std::string& name);
};

} // namespace gp
