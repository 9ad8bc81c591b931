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
constexpr float kSilent = 1.5e-4f;      // a voice this quiet is below a few steps of 16 bits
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

/// A two-pole low-pass and a one-pole high-pass whose cut-offs may sweep.
class Filters {
public:
    Filters(const VoiceDef& voice, std::size_t sweep)
        : m_lowPass(voice.lowPass, voice.lowPassEnd, sweep),
          m_highPass(voice.highPass, voice.highPassEnd, sweep), m_useLow(voice.lowPass > 0.0),
          m_useHigh(voice.highPass > 0.0), m_low(Coefficient(voice.lowPass)),
          m_high(Coefficient(voice.highPass)) {}

    float Apply(float x) {
        if (m_useLow) {
            if (m_lowPass.Moving())
                m_low = Coefficient(m_lowPass.Next());
            m_low1 += m_low * (x - m_low1);
            m_low2 += m_low * (m_low1 - m_low2);
            x = m_low2;
        }
        if (m_useHigh) {
            if (m_highPass.Moving())
                m_high = Coefficient(m_highPass.Next());
            m_highState += m_high * (x - m_highState);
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
    float m_low;
    float m_high;
    float m_low1 = 0.0f;
    float m_low2 = 0.0f;
    float m_highState = 0.0f;
};

/// One cycle of a waveform at `phase` in [0, 1), for a phase step of `step` a sample.
template <Waveform kWave> float Wave(float phase, float step) {
    if constexpr (kWave == Waveform::Sine)
        return Sine(phase);
    if constexpr (kWave == Waveform::Square) {
        const float half = phase < 0.5f ? phase + 0.5f : phase - 0.5f;
        return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, step) - PolyBlep(half, step);
    }
    if constexpr (kWave == Waveform::Triangle)
        return 1.0f - 4.0f * std::abs(phase - 0.5f);
    if constexpr (kWave == Waveform::Saw)
        return 2.0f * phase - 1.0f - PolyBlep(phase, step);
    return 0.0f;
}

/// A voice's sound before its envelope: the oscillator with its sweep, vibrato and filters.
template <Waveform kWave> class Tone {
public:
    Tone(const VoiceDef& voice, double pitch, std::size_t sweep, NoiseSource& noise)
        : m_step(pitch * voice.ratio / kRate, voice.frequencyEnd * voice.ratio / kRate, sweep),
          m_filters(voice, sweep), m_noise(noise), m_held(noise.Next()), m_white(pitch <= 0.0),
          m_vibrato(voice.vibratoRate > 0.0 && voice.vibratoDepth > 0.0),
          m_vibratoStep(static_cast<float>(voice.vibratoRate / kRate * kVibratoBlock)),
          m_vibratoDepth(static_cast<float>(std::pow(2.0, voice.vibratoDepth / 12.0) - 1.0)),
          m_cycle(static_cast<float>(m_step.Next())) {}

    float Next() {
        if (m_step.Moving())
            m_cycle = static_cast<float>(m_step.Next());
        if (m_vibrato && m_vibratoCountdown-- == 0) {
            // Vibrato is slow, so its bend is worked out once a block, not every sample.
            m_vibratoCountdown = kVibratoBlock - 1;
            m_bend = 1.0f + m_vibratoDepth * Sine(m_vibratoPhase);
            m_vibratoPhase += m_vibratoStep;
            if (m_vibratoPhase >= 1.0f)
                m_vibratoPhase -= 1.0f;
        }
        // Above half the sample rate a phase step could pass a whole cycle; hold it just below.
        const float step = std::min(m_cycle * m_bend, kMaxStep);
        float value;
        if constexpr (kWave == Waveform::Noise) {
            // Without a pitch the noise is white; with one, each value is held for a cycle.
            if (m_white || m_phase + step >= 1.0f)
                m_held = m_noise.Next();
            value = m_held;
        } else {
            value = Wave<kWave>(m_phase, step);
        }
        m_phase += step;
        if (m_phase >= 1.0f)
            m_phase -= 1.0f;
        return m_filters.Apply(value);
    }

private:
    static constexpr int kVibratoBlock = 32;
    static constexpr float kMaxStep = 0.49f;

    Sweep m_step;
    Filters m_filters;
    NoiseSource& m_noise;
    float m_held;
    bool m_white;
    bool m_vibrato;
    float m_vibratoStep;
    float m_vibratoDepth;
    float m_cycle;
    float m_bend = 1.0f;
    float m_phase = 0.0f;
    float m_vibratoPhase = 0.0f;
    int m_vibratoCountdown = 0;
};

/// Shapes the tone by the envelope into `out`: a linear attack, then an exponential decay to
/// the sustain level until `held` samples, then an exponential release until `total`. Returns
/// how many samples sound before the voice has died away.
template <class Source>
std::size_t Shape(const Envelope& envelope, std::size_t held, std::size_t total, float gain,
                  Source& tone, float* out) {
    const std::size_t attack = ToSamples(envelope.attack);
    const float perAttackSample = attack == 0 ? 0.0f : 1.0f / static_cast<float>(attack);
    std::size_t i = 0;
    float level = 0.0f;
    for (; i < std::min(attack, held); ++i) {
        level = static_cast<float>(i + 1) * perAttackSample;
        out[i] = tone.Next() * level * gain;
    }
    const auto sustain = static_cast<float>(envelope.sustain);
    const float decayStep = PerSample(kDecayFloor, ToSamples(envelope.decay));
    float toSustain = 1.0f;
    for (; i < held; ++i) {
        level = sustain + (1.0f - sustain) * toSustain;
        toSustain *= decayStep;
        if (level * gain < kSilent)
            return i;
        out[i] = tone.Next() * level * gain;
    }
    const float releaseStep = PerSample(kReleaseFloor, ToSamples(envelope.release));
    for (; i < total; ++i) {
        if (level * gain < kSilent)
            return i;
        out[i] = tone.Next() * level * gain;
        level *= releaseStep;
    }
    return total;
}

template <Waveform kWave>
std::size_t RenderTone(const VoiceDef& voice, double pitch, std::size_t held, std::size_t total,
                       NoiseSource& noise, float* out) {
    const std::size_t sweep =
        voice.sweepSeconds > 0.0 ? ToSamples(voice.sweepSeconds) : std::max<std::size_t>(held, 1);
    Tone<kWave> tone(voice, pitch, sweep, noise);
    return Shape(voice.envelope, held, total, static_cast<float>(voice.gain), tone, out);
}

/// One voice held for `heldSeconds` at `pitch` Hz (0: white noise), until its release ends.
/// Returns how many samples of `out` it wrote. `out` only grows, from voice to voice: fresh or
/// cleared buffers cost more than the synthesis.
std::size_t RenderVoice(const VoiceDef& voice, double pitch, double heldSeconds, NoiseSource& noise,
                        std::vector<float>& out) {
    const std::size_t held = ToSamples(heldSeconds);
    const std::size_t total = held + ToSamples(voice.envelope.release);
    out.resize(std::max(out.size(), total));
    switch (voice.wave) {
    case Waveform::Sine:
        return RenderTone<Waveform::Sine>(voice, pitch, held, total, noise, out.data());
    case Waveform::Square:
        return RenderTone<Waveform::Square>(voice, pitch, held, total, noise, out.data());
    case Waveform::Triangle:
        return RenderTone<Waveform::Triangle>(voice, pitch, held, total, noise, out.data());
    case Waveform::Saw:
        return RenderTone<Waveform::Saw>(voice, pitch, held, total, noise, out.data());
    case Waveform::Noise:
        return RenderTone<Waveform::Noise>(voice, pitch, held, total, noise, out.data());
    }
    return 0;
}

/// to[i] += from[i] * gain. Mixing is most of a tune's time: the buffers never overlap
/// (__restrict) and fixed blocks of eight let the compiler use vector instructions.
void AddScaled(float* __restrict to, const float* __restrict from, std::size_t count, float gain) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (std::size_t k = 0; k < 8; ++k)
            to[i + k] += from[i + k] * gain;
    for (; i < count; ++i)
        to[i] += from[i] * gain;
}

/// Mixes `count` samples into `mix` from `start` on; what runs past its end is dropped.
void MixAt(std::vector<float>& mix, const float* sound, std::size_t count, std::size_t start) {
    if (start < mix.size())
        AddScaled(mix.data() + start, sound, std::min(count, mix.size() - start), 1.0f);
}

/// Mixes a sound into a loop, folding what runs past the end back onto the start.
void MixWrapped(std::vector<float>& mix, const std::vector<float>& sound, std::size_t start,
                float gain) {
    std::size_t done = 0;
    std::size_t at = start % mix.size();
    while (done < sound.size()) {
        const std::size_t count = std::min(sound.size() - done, mix.size() - at);
        AddScaled(mix.data() + at, sound.data() + done, count, gain);
        done += count;
        at = 0;
    }
}

double MidiToHz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

std::vector<float> RenderEffect(const SoundRecipe& recipe, NoiseSource& noise) {
    std::vector<float> mix(ToSamples(recipe.Seconds()));
    std::vector<float> sound;
    for (const VoiceDef& voice : recipe.voices) {
        const std::size_t count = RenderVoice(voice, voice.frequency, voice.length, noise, sound);
        MixAt(mix, sound.data(), count, ToSamples(voice.start));
    }
    return mix;
}

/// Renders one note of an instrument: every voice at its own pitch or the note's.
std::vector<float> RenderNote(const Instrument& instrument, int pitch, double heldSeconds,
                              NoiseSource& noise, std::vector<float>& sound) {
    std::vector<float> note;
    for (const VoiceDef& voice : instrument.voices) {
        const double hz = voice.frequency > 0.0 ? voice.frequency
                          : pitch >= 0          ? MidiToHz(pitch)
                                                : 0.0;
        const std::size_t count =
            RenderVoice(voice, hz, voice.length > 0.0 ? voice.length : heldSeconds, noise, sound);
        const std::size_t start = ToSamples(voice.start);
        note.resize(std::max(note.size(), start + count));
        MixAt(note, sound.data(), count, start);
    }
    return note;
}

std::vector<float> RenderTune(const SoundRecipe& recipe, NoiseSource& noise) {
    std::vector<float> mix(std::max<std::size_t>(ToSamples(recipe.Seconds()), 1));
    const double secondsPerBeat = 60.0 / recipe.tempo;
    // Tunes repeat the same notes often; each distinct note is rendered once.
    std::map<std::tuple<int, int, std::size_t>, std::vector<float>> notes;
    std::vector<float> sound;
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
                        notes.emplace(key, RenderNote(instrument, note.pitch, held, noise, sound))
                            .first;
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
        const float value = std::clamp(mix[i] * scale, -32767.0f, 32767.0f);
        const auto rounded = static_cast<int16_t>(value + (value < 0.0f ? -0.5f : 0.5f));
        clip.samples[2 * i] = rounded;
        clip.samples[2 * i + 1] = rounded;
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
