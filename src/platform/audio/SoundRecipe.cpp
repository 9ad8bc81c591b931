/*
 * Turns recipe text into a checked SoundRecipe, or throws a SoundRecipeError that names the file
 * and, where there is one, the field. Load reads the file and hands its text to Parse, which
 * decides between effect and tune and passes the JSON down through the Read functions. These share
 * one RecipeReader for the checks and build up a path such as "tracks[0].notes[3]" as they
 * descend. The total length is checked last, when the whole recipe is known.
 */
#include "platform/audio/SoundRecipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace gp {

namespace {

using nlohmann::json;

constexpr double kMaxFrequency = 20000.0;
constexpr double kMaxEffectSeconds = 10.0;
constexpr double kMaxTuneSeconds = 60.0;
constexpr double kMaxGain = 4.0;

struct WaveName {
    const char* name;
    Waveform wave;
};
// The message in ReadWave spells these names out again, so a new waveform needs adding in both
// places.
constexpr std::array<WaveName, 5> kWaves = {{{"sine", Waveform::Sine},
                                             {"square", Waveform::Square},
                                             {"triangle", Waveform::Triangle},
                                             {"saw", Waveform::Saw},
                                             {"noise", Waveform::Noise}}};

// Quotes the offending value as JSON, so strings appear in quotation marks. Anything over 40
// characters becomes its first 37 and three dots, again 40.
std::string Found(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

// Fields of the root have an empty path and are named without a leading dot: "tempo", but
// "voices[0].envelope.attack" further down.
std::string Child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

/// Reads one recipe's JSON, remembering the file so that every complaint can name it.
class RecipeReader {
public:
    explicit RecipeReader(std::string file) : m_file(std::move(file)) {}

    // An empty field means that the complaint concerns the whole file. Because this never returns,
    // functions such as ReadWave and FindInstrument can end with it and need no return value.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw SoundRecipeError(m_file + ": " + (field.empty() ? "" : field + ": ") + problem);
    }

    void Expect(bool ok, const std::string& field, const std::string& expected,
                const json& found) const {
        if (!ok)
            Fail(field, "expected " + expected + ", found " + Found(found));
    }

    // Refuses unknown keys, so that a misspelt optional field is reported instead of silently
    // leaving its default in force.
    void OnlyFields(const json& object, const std::string& path,
                    std::initializer_list<const char*> allowed) const {
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::find_if(allowed.begin(), allowed.end(),
                             [&](const char* name) { return key == name; }) != allowed.end())
                continue;
            std::string list;
            for (const char* name : allowed)
                list += (list.empty() ? "" : ", ") + std::string(name);
            Fail(Child(path, key), "unknown field; expected one of " + list);
        }
    }

    const json& Object(const json& parent, const std::string& path, const char* key) const {
        const json& value = Required(parent, path, key, "an object");
        Expect(value.is_object(), Child(path, key), "an object", value);
        return value;
    }

    // Refuses an empty list as well, which lets later code use the first element without asking,
    // as ReadTune does with tracks[0].
    const json& Array(const json& parent, const std::string& path, const char* key) const {
        const json& value = Required(parent, path, key, "a list");
        Expect(value.is_array() && !value.empty(), Child(path, key), "a list that is not empty",
               value);
        return value;
    }

    // The fallback is not checked against the range. Callers rely on this to let 0.0 mean "not
    // given" where the lowest value allowed is above it: "freqEnd" starts at 1, so a 0 in the
    // recipe is an error while a missing field yields 0.
    double Number(const json& parent, const std::string& path, const char* key, double fallback,
                  double min, double max) const {
        if (!parent.contains(key))
            return fallback;
        return NumberValue(parent[key], Child(path, key), min, max);
    }

    double RequiredNumber(const json& parent, const std::string& path, const char* key, double min,
                          double max) const {
        return NumberValue(Required(parent, path, key, Range(min, max)), Child(path, key), min,
                           max);
    }

    double NumberValue(const json& value, const std::string& field, double min, double max) const {
        // The type test has to come first, since get<double> throws the JSON library's own
        // exception for a string or a list. Whole numbers pass too.
        Expect(value.is_number() && value.get<double>() >= min && value.get<double>() <= max, field,
               Range(min, max), value);
        return value.get<double>();
    }

    int RequiredInteger(const json& value, const std::string& field, int min, int max) const {
        std::ostringstream text;
        text << "a whole number from " << min << " to " << max;
        // A number written with a decimal point is refused even if it is whole: 4 passes, 4.0 does
        // not.
        Expect(value.is_number_integer() && value.get<int>() >= min && value.get<int>() <= max,
               field, text.str(), value);
        return value.get<int>();
    }

    std::string String(const json& parent, const std::string& path, const char* key) const {
        const json& value = Required(parent, path, key, "a string");
        Expect(value.is_string(), Child(path, key), "a string", value);
        return value.get<std::string>();
    }

    const std::string& File() const { return m_file; }

private:
    // The reference returned points into the parent, so the parsed root must outlive its use. The
    // contains test is needed because operator[] on a const object must not be given a missing
    // key.
    const json& Required(const json& parent, const std::string& path, const char* key,
                         const std::string& expected) const {
        if (!parent.contains(key))
            Fail(Child(path, key), "missing; expected " + expected);
        return parent[key];
    }

    static std::string Range(double min, double max) {
        std::ostringstream text;
        text << "a number from " << min << " to " << max;
        return text.str();
    }

    std::string m_file;
};

Waveform ReadWave(const RecipeReader& reader, const json& voice, const std::string& path) {
    const std::string name = reader.String(voice, path, "wave");
    for (const WaveName& wave : kWaves)
        if (name == wave.name)
            return wave.wave;
    reader.Fail(Child(path, "wave"),
                "expected one of sine, square, triangle, saw, noise, found " + Found(name));
}

// Whatever the recipe leaves out keeps the default of the Envelope struct. An envelope with only
// "decay" still has an attack of 0.005 s and a release of 0.05 s.
Envelope ReadEnvelope(const RecipeReader& reader, const json& voice, const std::string& path) {
    Envelope envelope;
    if (!voice.contains("envelope"))
        return envelope;
    const json& object = reader.Object(voice, path, "envelope");
    const std::string field = Child(path, "envelope");
    reader.OnlyFields(object, field, {"attack", "decay", "sustain", "release"});
    envelope.attack = reader.Number(object, field, "attack", envelope.attack, 0.0, 10.0);
    envelope.decay = reader.Number(object, field, "decay", envelope.decay, 0.0, 10.0);
    envelope.sustain = reader.Number(object, field, "sustain", envelope.sustain, 0.0, 1.0);
    envelope.release = reader.Number(object, field, "release", envelope.release, 0.0, 10.0);
    return envelope;
}

// Without a "vibrato" object def keeps its zeros; with one, both rate and depth must be given.
void ReadVibrato(const RecipeReader& reader, const json& voice, const std::string& path,
                 VoiceDef& def) {
    if (!voice.contains("vibrato"))
        return;
    const json& object = reader.Object(voice, path, "vibrato");
    const std::string field = Child(path, "vibrato");
    reader.OnlyFields(object, field, {"rate", "depth"});
    def.vibratoRate = reader.RequiredNumber(object, field, "rate", 0.0, 50.0);
    def.vibratoDepth = reader.RequiredNumber(object, field, "depth", 0.0, 12.0);
}

// Returns the pitch in Hz, or 0.0 when the voice names none. Whether that is acceptable is for
// ReadVoice to decide.
double ReadPitch(const RecipeReader& reader, const json& voice, const std::string& path) {
    if (voice.contains("freq") && voice.contains("note"))
        reader.Fail(path, "give either \"freq\" or \"note\", not both");
    if (voice.contains("freq"))
        return reader.Number(voice, path, "freq", 0.0, 1.0, kMaxFrequency);
    if (!voice.contains("note"))
        return 0.0;
    const json& note = voice["note"];
    // A value that is neither a string nor a whole number becomes -1, as does a bad pitch name, so
    // the single range check below catches them all.
    const int midi = note.is_string() ? SoundRecipe::PitchFromName(note.get<std::string>())
                     : note.is_number_integer() ? note.get<int>()
                                                : -1;
    reader.Expect(midi >= 0 && midi <= 127, Child(path, "note"),
                  "a pitch name such as \"E5\" or a MIDI number from 0 to 127", note);
    // Equal temperament with note 69 at 440 Hz: 57 gives 220 Hz, 72 about 523.25 Hz. The divisor
    // must stay 12.0, as whole-number division would lose the steps within an octave.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// Reads a cut-off and its optional end; the end needs a start to sweep from.
void ReadCutoff(const RecipeReader& reader, const json& voice, const std::string& path,
                const char* key, const char* endKey, double& cutoff, double& cutoffEnd) {
    cutoff = reader.Number(voice, path, key, 0.0, 1.0, kMaxFrequency);
    cutoffEnd = reader.Number(voice, path, endKey, 0.0, 1.0, kMaxFrequency);
    // Comparing with exactly 0.0 is sound here, because a cut-off is either the fallback 0.0 or at
    // least 1.
    if (cutoffEnd > 0.0 && cutoff == 0.0)
        reader.Fail(Child(path, endKey), std::string("needs \"") + key + "\" to sweep from");
}

/// An effect's voice stands alone; an instrument's voice takes its pitch and length from notes.
VoiceDef ReadVoice(const RecipeReader& reader, const json& voice, const std::string& path,
                   bool inInstrument) {
    reader.Expect(voice.is_object(), path, "a voice object", voice);
    reader.OnlyFields(voice, path,
                      {"wave", "freq", "note", "ratio", "freqEnd", "lowPass", "lowPassEnd",
                       "highPass", "highPassEnd", "sweepTime", "vibrato", "envelope", "gain",
                       "start", "length"});
    VoiceDef def;
    def.wave = ReadWave(reader, voice, path);
    def.frequency = ReadPitch(reader, voice, path);
    // Noise may do without a pitch, and so may an instrument's voice, where 0 stands for the pitch
    // of the note. A tone in an effect has nowhere else to take it from.
    if (!inInstrument && def.frequency == 0.0 && def.wave != Waveform::Noise)
        reader.Fail(path, "missing \"freq\" or \"note\"; a tone needs a pitch");
    def.ratio = reader.Number(voice, path, "ratio", def.ratio, 0.01, 100.0);
    def.frequencyEnd = reader.Number(voice, path, "freqEnd", 0.0, 1.0, kMaxFrequency);
    ReadCutoff(reader, voice, path, "lowPass", "lowPassEnd", def.lowPass, def.lowPassEnd);
    ReadCutoff(reader, voice, path, "highPass", "highPassEnd", def.highPass, def.highPassEnd);
    def.sweepSeconds = reader.Number(voice, path, "sweepTime", 0.0, 0.001, kMaxTuneSeconds);
    ReadVibrato(reader, voice, path, def);
    def.envelope = ReadEnvelope(reader, voice, path);
    def.gain = reader.Number(voice, path, "gain", def.gain, 0.0, kMaxGain);
    def.start = reader.Number(voice, path, "start", 0.0, 0.0, kMaxEffectSeconds);
    // In an instrument a missing length stays 0, which stands for the note's own length. An effect
    // has no notes, so there the field is required.
    if (inInstrument)
        def.length = reader.Number(voice, path, "length", 0.0, 0.001, kMaxEffectSeconds);
    else
        def.length = reader.RequiredNumber(voice, path, "length", 0.001, kMaxEffectSeconds);
    return def;
}

std::vector<VoiceDef> ReadVoices(const RecipeReader& reader, const json& parent,
                                 const std::string& path, const char* key, bool inInstrument) {
    const json& list = reader.Array(parent, path, key);
    std::vector<VoiceDef> voices;
    // The index goes into the path, giving "voices[0]" in an effect and "instruments.bell[0]" in
    // an instrument called bell.
    for (std::size_t i = 0; i < list.size(); ++i)
        voices.push_back(ReadVoice(reader, list[i], Item(Child(path, key), i), inInstrument));
    return voices;
}

std::vector<Instrument> ReadInstruments(const RecipeReader& reader, const json& root) {
    const json& object = reader.Object(root, "", "instruments");
    reader.Expect(!object.empty(), "instruments", "at least one instrument", object);
    std::vector<Instrument> instruments;
    // The JSON library keeps object keys sorted, so instruments end up in order of name and not in
    // the order of the file. Track::instrument is an index into this result.
    for (const auto& [name, voices] : object.items())
        instruments.push_back(
            {name, ReadVoices(reader, object, "instruments", name.c_str(), true)});
    return instruments;
}

/// A hit plays each voice at its own pitch, so every tone of the instrument must have one.
void CheckHit(const RecipeReader& reader, const Instrument& instrument, const std::string& field) {
    for (std::size_t i = 0; i < instrument.voices.size(); ++i) {
        const VoiceDef& voice = instrument.voices[i];
        if (voice.frequency == 0.0 && voice.wave != Waveform::Noise)
            reader.Fail(field, "\"x\" plays the instrument's own pitch, but " +
                                   Item("instruments." + instrument.name, i) +
                                   " has no \"freq\" or \"note\"");
    }
}

Note ReadNote(const RecipeReader& reader, const json& value, const std::string& field,
              const Instrument& instrument) {
    const char* expected = "[pitch, beats] with a pitch such as \"E5\", a MIDI number, \"-\" "
                           "for a rest or \"x\" for a hit";
    reader.Expect(value.is_array() && value.size() == 2, field, expected, value);
    Note note;
    const json& pitch = value[0];
    // Comparing JSON with a string is simply false for other types, so numbers and unknown strings
    // fall through to the last branch.
    if (pitch == "-") {
        note.pitch = Note::kRest;
    } else if (pitch == "x") {
        CheckHit(reader, instrument, field);
        note.pitch = Note::kHit;
    } else {
        note.pitch = pitch.is_string() ? SoundRecipe::PitchFromName(pitch.get<std::string>())
                     : pitch.is_number_integer() ? pitch.get<int>()
                                                 : -1;
        // The failure value -1 equals Note::kRest, so without this check a misspelt pitch would
        // turn into a rest. It also keeps -1 and -2 written as numbers from passing for a rest or
        // a hit.
        reader.Expect(note.pitch >= 0 && note.pitch <= 127, field, expected, value);
    }
    note.beats = reader.NumberValue(value[1], Item(field, 1), 1.0 / 64.0, 64.0);
    return note;
}

// Returns the position of the first instrument with exactly this name. An unknown name fails with
// a list of the ones that exist, so the caller can index with the result unchecked.
int FindInstrument(const RecipeReader& reader, const std::vector<Instrument>& instruments,
                   const std::string& name, const std::string& field) {
    for (std::size_t i = 0; i < instruments.size(); ++i)
        if (instruments[i].name == name)
            return static_cast<int>(i);
    std::string list;
    for (const Instrument& instrument : instruments)
        list += (list.empty() ? "" : ", ") + instrument.name;
    reader.Fail(field, "expected one of the instruments (" + list + "), found " + Found(name));
}

Track ReadTrack(const RecipeReader& reader, const json& value, const std::string& path,
                const std::vector<Instrument>& instruments) {
    reader.Expect(value.is_object(), path, "a track object", value);
    reader.OnlyFields(value, path, {"instrument", "gain", "repeat", "notes"});
    Track track;
    track.instrument = FindInstrument(reader, instruments, reader.String(value, path, "instrument"),
                                      Child(path, "instrument"));
    track.gain = reader.Number(value, path, "gain", track.gain, 0.0, kMaxGain);
    if (value.contains("repeat"))
        track.repeat = reader.RequiredInteger(value["repeat"], Child(path, "repeat"), 1, 256);
    const json& notes = reader.Array(value, path, "notes");
    // The instrument has to be resolved before the notes, since ReadNote checks a hit against its
    // voices.
    for (std::size_t i = 0; i < notes.size(); ++i)
        track.notes.push_back(ReadNote(reader, notes[i], Item(Child(path, "notes"), i),
                                       instruments[track.instrument]));
    return track;
}

void ReadTune(const RecipeReader& reader, const json& root, SoundRecipe& recipe) {
    reader.OnlyFields(root, "", {"gain", "tempo", "instruments", "tracks"});
    recipe.tempo = reader.RequiredNumber(root, "", "tempo", 20.0, 400.0);
    // Instruments come before tracks, because each track looks its instrument up by name. The
    // tempo is at least 20, so SoundRecipe::Seconds never divides by zero for a parsed tune.
    recipe.instruments = ReadInstruments(reader, root);
    const json& tracks = reader.Array(root, "", "tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i)
        recipe.tracks.push_back(
            ReadTrack(reader, tracks[i], Item("tracks", i), recipe.instruments));
    // Tracks of different lengths would leave a gap in every pass of the loop.
    const double beats = recipe.tracks[0].Beats();
    // The tolerance absorbs rounding in the sums: ten notes of 0.1 beats add up to slightly less
    // than 1, yet must match a single note of 1 beat.
    for (std::size_t i = 1; i < recipe.tracks.size(); ++i)
        if (std::abs(recipe.tracks[i].Beats() - beats) > 1e-9) {
            std::ostringstream text;
            text << "lasts " << recipe.tracks[i].Beats() << " beats, expected " << beats
                 << " like tracks[0]";
            reader.Fail(Item("tracks", i), text.str());
        }
}

// Limits on single fields are not enough: a start, a length and a release of 10 s each are allowed
// by themselves, but together they last 30 s, over the 10 s of an effect.
void CheckLength(const RecipeReader& reader, const SoundRecipe& recipe) {
    const double limit = recipe.IsTune() ? kMaxTuneSeconds : kMaxEffectSeconds;
    if (recipe.Seconds() > limit) {
        std::ostringstream text;
        text << "lasts " << recipe.Seconds() << " s, expected at most " << limit << " s";
        reader.Fail("", text.str());
    }
}

} // namespace

// The repeat applies to the whole list of notes: beats of 1, 0.5, 0.5 and 2 make 4, and with a
// repeat of 2 the track lasts 8.
double Track::Beats() const {
    double beats = 0.0;
    for (const Note& note : notes)
        beats += note.beats;
    return beats * repeat;
}

double SoundRecipe::Seconds() const {
    // The first track can speak for all of them because ReadTune refuses tracks of unequal length.
    // 8 beats at a tempo of 150 last 8 * 60 / 150 = 3.2 s; releases after the last note are not
    // counted.
    if (IsTune())
        return tracks[0].Beats() * 60.0 / tempo;
    double end = 0.0;
    // Voices overlap, so the latest end counts and not the sum. A start of 0.05, a length of 0.1
    // and a release of 0.2 end at 0.35 s.
    for (const VoiceDef& voice : voices)
        end = std::max(end, voice.start + voice.length + voice.envelope.release);
    return end;
}

int SoundRecipe::PitchFromName(const std::string& name) {
    // Semitones above the C of the same octave, indexed by letter from A; octaves change at C,
    // which is why A and B hold the highest steps.
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return -1;
    int step = kSteps[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t at = 1;
    // Only a lower-case b is a flat, so "Bb3" reads as the note B lowered by one. The size check
    // above guarantees that there is a second character to look at.
    if (name[at] == '#' || name[at] == 'b')
        step += name[at++] == '#' ? 1 : -1;
    const std::string octave = name.substr(at);
    // Accepts one digit or "-1" and nothing after it, so "E", "E#" and "E10" are refused, and stoi
    // below cannot fail.
    const bool valid =
        (octave.size() == 1 && octave[0] >= '0' && octave[0] <= '9') || octave == "-1";
    if (!valid)
        return -1;
    // Octave -1 starts at 0, hence the added 1: "E5" is 6 * 12 + 4 = 76 and "Bb3" is 4 * 12 + 10 =
    // 58. The range check still matters at the edges, as "G9" is 127 but "G#9" would be 128 and
    // "Cb-1" would be -1.
    const int midi = (std::stoi(octave) + 1) * 12 + step;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

SoundRecipe SoundRecipe::Parse(const std::string& text, const std::filesystem::path& file) {
    const RecipeReader reader(file.string());
    json root;
    // Turns the JSON library's exception into a SoundRecipeError, so that callers meet one kind of
    // error for a bad recipe.
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        reader.Fail("", std::string("not valid JSON: ") + e.what());
    }
    reader.Expect(root.is_object(), "", "an object with \"voices\" or \"tracks\"", root);
    SoundRecipe recipe;
    recipe.name = file.stem().string();
    recipe.file = file.string();
    const bool tune = root.contains("tracks");
    // The two are equal when the recipe has both keys or neither, and either case is an error.
    if (tune == root.contains("voices"))
        reader.Fail("", "expected either \"voices\" (an effect) or \"tracks\" (a tune)");
    recipe.gain = reader.Number(root, "", "gain", recipe.gain, 0.0, kMaxGain);
    if (tune) {
        ReadTune(reader, root, recipe);
    } else {
        reader.OnlyFields(root, "", {"gain", "voices"});
        recipe.voices = ReadVoices(reader, root, "", "voices", false);
    }
    // Must follow the reading of voices or tracks, since both the limit and the length are worked
    // out from them.
    CheckLength(reader, recipe);
    return recipe;
}

SoundRecipe SoundRecipe::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SoundRecipeError(file.string() + ": cannot be read");
    std::ostringstream text;
    // An empty file gives empty text, which Parse then reports as invalid JSON.
    text << in.rdbuf();
    return Parse(text.str(), file);
}

} // namespace gp
