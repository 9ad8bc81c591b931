#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <tuple>

namespace gp {

namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr float kSilent = 1e-4f;        // -80 dB: a voice this quiet has ended
constexpr double kDecayFloor = 0.01;    // decay falls 99% of the way to sustain
constexpr double kReleaseFloor = 0.001; // release fades by 60 dB
constexpr uint32_t kNoiseSeed = 0x2545F491u;
constexpr std::size_t kSineSize = 1024;

/// One period of a sine, with a guard point so that interpolation needs no wrap.
const std::array<float, kSineSize + 1>& SineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> values{};
        for (std::size_t i = 0; i <= kSineSize; ++i)
            values[i] = static_cast<float>(
                std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / kSineSize));
        return values;
    }();
    return table;
}

/// sin(2 pi phase) for a phase in [0, 1).
float Sine(float phase) {
    const float at = phase * static_cast<float>(kSineSize);
    const auto index = static_cast<std::size_t>(at);
    const float fraction = at - static_cast<float>(index);
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

/// Softens the jump of a saw or square edge (polynomial band-limited step).
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

/// A fixed-seed xorshift generator: noise that is the same on every run.
class NoiseSource {
public:
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(static_cast<int32_t>(m_state)) / 2147483648.0f;
    }

private:
    uint32_t m_state = kNoiseSeed;
};

std::size_t ToSamples(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

float PerSample(double floor, std::size_t samples) {
    return samples == 0
               ? 0.0f
               : static_cast<float>(std::exp(std::log(floor) / static_cast<double>(samples)));
}

/// A value that moves exponentially from a start to an end over a number of samples, then holds.
class Sweep {
public:
    Sweep(double from, double to, std::size_t samples)
        : m_value(from), m_step(samples == 0 || to <= 0.0
                                    ? 1.0
                                    : std::pow(to / from, 1.0 / static_cast<double>(samples))),
          m_left(to > 0.0 ? samples : 0) {}

    double Next() {
        const double value = m_value;
        if (m_left > 0) {
            m_value *= m_step;
            --m_left;
        }
        return value;
    }
    bool Moving() const { return m_left > 0; }

private:
    double m_value;
    double m_step;
    std::size_t m_left;
};

/// The level of an envelope sample by sample; negative once the voice has died away.
class EnvelopeState {
public:
    EnvelopeState(const Envelope& envelope, std::size_t held)
        : m_attack(ToSamples(envelope.attack)), m_held(held),
          m_sustain(static_cast<float>(envelope.sustain)),
          m_decayStep(PerSample(kDecayFloor, ToSamples(envelope.decay))),
          m_releaseStep(PerSample(kReleaseFloor, ToSamples(envelope.release))) {}

    float Next(std::size_t i) {
        if (i < m_held)
            return Held(i);
        m_level = i == m_held ? m_level : m_level * m_releaseStep;
        return m_level < kSilent ? -1.0f : m_level;
    }

private:
    float Held(std::size_t i) {
        if (i < m_attack) {
            m_level = static_cast<float>(i + 1) / static_cast<float>(m_attack);
            return m_level;
        }
        m_level = m_sustain + (1.0f - m_sustain) * m_toSustain;
        m_toSustain *= m_decayStep;
        return m_level < kSilent ? -1.0f : m_level;
    }

    std::size_t m_attack;
    std::size_t m_held;
    float m_sustain;
    float m_decayStep;
    float m_releaseStep;
    float m_toSustain = 1.0f;
    float m_level = 0.0f;
};

/// A two-pole low-pass and a one-pole high-pass whose cut-offs may sweep.
class Filters {
public:
    Filters(const VoiceDef& voice, std::size_t sweep)
        : m_lowPass(voice.lowPass, voice.lowPassEnd, sweep),
          m_highPass(voice.highPass, voice.highPassEnd, sweep), m_useLow(voice.lowPass > 0.0),
          m_useHigh(voice.highPass > 0.0) {}

    float Apply(float x) {
        if (m_useLow) {
            const float a = Coefficient(m_lowPass.Next());
            m_low1 += a * (x - m_low1);
            m_low2 += a * (m_low1 - m_low2);
            x = m_low2;
        }
        if (m_useHigh) {
            m_highState += Coefficient(m_highPass.Next()) * (x - m_highState);
            x -= m_highState;
        }
        return x;
    }

private:
    static float Coefficient(double cutoff) {
        const double w = 2.0 * std::numbers::pi * cutoff / kRate;
        return static_cast<float>(w / (1.0 + w));
    }

    Sweep m_lowPass;
    Sweep m_highPass;
    bool m_useLow;
    bool m_useHigh;
    float m_low1 = 0.0f;
    float m_low2 = 0.0f;
    float m_highState = 0.0f;
};

/// The oscillator of one voice: phase in [0, 1), advanced by frequency / rate.
class Oscillator {
public:
    Oscillator(Waveform wave, NoiseSource& noise)
        : m_wave(wave), m_noise(noise), m_held(noise.Next()) {}

    float Next(double frequency) {
        const auto step = static_cast<float>(frequency / kRate);
        const float phase = m_phase;
        m_phase += step;
        const bool wrapped = m_phase >= 1.0f;
        if (wrapped)
            m_phase -= 1.0f;
        switch (m_wave) {
        case Waveform::Sine:
            return Sine(phase);
        case Waveform::Square:
            return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, step) -
                   PolyBlep(std::fmod(phase + 0.5f, 1.0f), step);
        case Waveform::Triangle:
            return 1.0f - 4.0f * std::abs(phase - 0.5f);
        case Waveform::Saw:
            return 2.0f * phase - 1.0f - PolyBlep(phase, step);
        case Waveform::Noise:
            // Without a pitch the noise is white; with one, each value is held for a cycle.
            if (frequency <= 0.0 || wrapped)
                m_held = m_noise.Next();
            return m_held;
        }
        return 0.0f;
    }

private:
    Waveform m_wave;
    NoiseSource& m_noise;
    float m_held;
    float m_phase = 0.0f;
};

/// One voice held for `heldSeconds` at `pitch` Hz (0: white noise), until its release ends.
std::vector<float> RenderVoice(const VoiceDef& voice, double pitch, double heldSeconds,
                               NoiseSource& noise) {
    const std::size_t held = ToSamples(heldSeconds);
    std::vector<float> out(held + ToSamples(voice.envelope.release));
    const std::size_t sweep =
        voice.sweepSeconds > 0.0 ? ToSamples(voice.sweepSeconds) : std::max<std::size_t>(held, 1);
    EnvelopeState envelope(voice.envelope, held);
    Sweep frequency(pitch * voice.ratio, voice.frequencyEnd * voice.ratio, sweep);
    Filters filters(voice, sweep);
    Oscillator oscillator(voice.wave, noise);
    const bool vibrato = voice.vibratoRate > 0.0 && voice.vibratoDepth > 0.0;
    const auto vibratoStep = static_cast<float>(voice.vibratoRate / kRate);
    const double vibratoDepth = std::pow(2.0, voice.vibratoDepth / 12.0) - 1.0;
    float vibratoPhase = 0.0f;
    const auto gain = static_cast<float>(voice.gain);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float level = envelope.Next(i);
        if (level < 0.0f) {
            out.resize(i);
            break;
        }
        double hz = frequency.Next();
        if (vibrato) {
            hz *= 1.0 + vibratoDepth * Sine(vibratoPhase);
            vibratoPhase += vibratoStep;
            vibratoPhase -= std::floor(vibratoPhase);
        }
        out[i] = filters.Apply(oscillator.Next(hz)) * level * gain;
    }
    return out;
}

void MixAt(std::vector<float>& mix, const std::vector<float>& sound, std::size_t start,
           float gain) {
    const std::size_t end = std::min(mix.size(), start + sound.size());
    for (std::size_t i = start; i < end; ++i)
        mix[i] += sound[i - start] * gain;
}

/// Mixes a sound into a loop, folding what runs past the end back onto the start.
void MixWrapped(std::vector<float>& mix, const std::vector<float>& sound, std::size_t start,
                float gain) {
    std::size_t at = start % mix.size();
    for (const float value : sound) {
        mix[at] += value * gain;
        if (++at == mix.size())
            at = 0;
    }
}

double MidiToHz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

std::vector<float> RenderEffect(const SoundRecipe& recipe, NoiseSource& noise) {
    std::vector<float> mix(ToSamples(recipe.Seconds()));
    for (const VoiceDef& voice : recipe.voices)
        MixAt(mix, RenderVoice(voice, voice.frequency, voice.length, noise), ToSamples(voice.start),
              1.0f);
    return mix;
}

/// Renders one note of an instrument: every voice at its own pitch or the note's.
std::vector<float> RenderNote(const Instrument& instrument, int pitch, double heldSeconds,
                              NoiseSource& noise) {
    std::vector<float> note;
    for (const VoiceDef& voice : instrument.voices) {
        const double hz = voice.frequency > 0.0 ? voice.frequency
                          : pitch >= 0          ? MidiToHz(pitch)
                                                : 0.0;
        const std::vector<float> sound =
            RenderVoice(voice, hz, voice.length > 0.0 ? voice.length : heldSeconds, noise);
        const std::size_t start = ToSamples(voice.start);
        note.resize(std::max(note.size(), start + sound.size()));
        MixAt(note, sound, start, 1.0f);
    }
    return note;
}

std::vector<float> RenderTune(const SoundRecipe& recipe, NoiseSource& noise) {
    std::vector<float> mix(std::max<std::size_t>(ToSamples(recipe.Seconds()), 1));
    const double secondsPerBeat = 60.0 / recipe.tempo;
    // Tunes repeat the same notes often; each distinct note is rendered once.
    std::map<std::tuple<int, int, std::size_t>, std::vector<float>> notes;
    for (const Track& track : recipe.tracks) {
        const Instrument& instrument =
            recipe.instruments[static_cast<std::size_t>(track.instrument)];
        double beat = 0.0;
        for (int pass = 0; pass < track.repeat; ++pass)
            for (const Note& note : track.notes) {
                const double start = beat * secondsPerBeat;
                beat += note.beats;
                if (note.pitch == Note::kRest)
                    continue;
                const double held = note.beats * secondsPerBeat;
                const auto key = std::make_tuple(track.instrument, note.pitch, ToSamples(held));
                auto found = notes.find(key);
                if (found == notes.end())
                    found =
                        notes.emplace(key, RenderNote(instrument, note.pitch, held, noise)).first;
                MixWrapped(mix, found->second, ToSamples(start), static_cast<float>(track.gain));
            }
    }
    return mix;
}

AudioClip ToClip(const std::string& name, const std::vector<float>& mix, double gain) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = Synth::kSampleRate;
    clip.channels = Synth::kChannels;
    clip.samples.resize(mix.size() * Synth::kChannels);
    const auto scale = static_cast<float>(gain) * 32767.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const auto value =
            static_cast<int16_t>(std::lrint(std::clamp(mix[i] * scale, -32767.0f, 32767.0f)));
        clip.samples[2 * i] = value;
        clip.samples[2 * i + 1] = value;
    }
    return clip;
}

} // namespace

AudioClip Synth::Render(const SoundRecipe& recipe) {
    NoiseSource noise;
    const std::vector<float> mix =
        recipe.IsTune() ? RenderTune(recipe, noise) : RenderEffect(recipe, noise);
    return ToClip(recipe.name, mix, recipe.gain);
}

} // namespace gp
