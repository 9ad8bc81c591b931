/*
 * Turns the JSON text of a clip into an AnimationClip, or throws at the first fault it meets.
 * ReadClip parses the text, reads the clip's own fields, then hands each track to ReadTrack, which
 * picks a row of kKinds by the property name; that row decides which interpolations are allowed
 * and how a key's value is read. The length is read before the tracks because it bounds their key
 * times. A Where goes down with the data so that messages can say which file and track they mean.
 */
#include "platform/anim/ClipReader.h"

#include "platform/content/StrictJson.h"

#include "platform/content/ContentPlace.h"
#include "platform/core/ContentError.h"
#include "platform/render/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <vector>

namespace gp {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ContentError(where + ": " + what);
}

[[noreturn]] void FailFound(const std::string& where, const json& found,
                            const std::string& expected) {
    Fail(where, "found " + Shown(found) + ", expected " + expected);
}

/// Where a fault is: the file, and the track when it is inside one.
struct Where {
    std::string file;
    std::string track; ///< "track 2", or empty for the clip itself

    std::string Self() const { return track.empty() ? file : file + ": " + track; }
    // With file a.json and track 2, the name keys gives: a.json: track 2, field "keys". With no
    // track it gives: a.json: field "keys".
    std::string Field(const std::string& name) const {
        return Self() + (track.empty() ? ": " : ", ") + "field \"" + name + "\"";
    }
};

// Stream formatting drops trailing zeros: 1.5 prints as 1.5, where std::to_string would give
// 1.500000.
std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// The names once and loop become: one of "once", "loop".
std::string OneOf(const std::vector<std::string>& names) {
    std::string text = "one of ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", \"" : "\"") + names[i] + "\"";
    return text;
}

// A true result lets the caller index v up to count - 1 and read floats without a type error.
bool IsNumbers(const json& v, size_t count) {
    if (!v.is_array() || v.size() != count)
        return false;
    for (const json& n : v)
        if (!n.is_number())
            return false;
    return true;
}

// Both ends are included. The type test comes first because get<double>() throws on a value that
// is not a number.
bool IsUnit(const json& v) {
    return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
}

bool ReadPair(const json& v, TrackValue& out) {
    if (!IsNumbers(v, 2))
        return false;
    out.numbers = {v[0].get<float>(), v[1].get<float>(), 0.0f, 0.0f};
    return true;
}

bool ReadNumber(const json& v, TrackValue& out) {
    if (!v.is_number())
        return false;
    out.numbers[0] = v.get<float>();
    return true;
}

bool ReadAlpha(const json& v, TrackValue& out) {
    return IsUnit(v) && ReadNumber(v, out);
}

// Three channels mean an opaque colour: [1, 0.5, 0] is stored as {1, 0.5, 0, 1}. One channel
// outside 0 to 1 refuses the whole value.
bool ReadColor(const json& v, TrackValue& out) {
    if (!IsNumbers(v, 3) && !IsNumbers(v, 4))
        return false;
    for (const json& channel : v)
        if (!IsUnit(channel))
            return false;
    out.numbers = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                   v.size() == 4 ? v[3].get<float>() : 1.0f};
    return true;
}

// The name must be known to SpriteLibrary when the clip is read, so a misspelled one fails at
// loading and not during play. An empty name skips the lookup.
bool ReadSprite(const json& v, TrackValue& out) {
    if (!v.is_string())
        return false;
    out.sprite = v.get<std::string>();
    return out.sprite.empty() || SpriteLibrary::Find(out.sprite) != nullptr;
}

// A flag shares the storage of the numeric properties, as 1 or 0 in numbers[0]. The JSON itself
// must say true or false; the numbers 1 and 0 are refused.
bool ReadFlag(const json& v, TrackValue& out) {
    if (!v.is_boolean())
        return false;
    out.numbers[0] = v.get<bool>() ? 1.0f : 0.0f;
    return true;
}

/// What each property's keys hold, and whether its values can blend between keys.
struct PropertyKind {
    TrackProperty property;
    // Ends the "expected" part of messages and stands for the value in the shape of a key.
    const char* expected;
    bool blends;
    // Returns false when the JSON does not fit. The value may be partly filled by then, so the
    // caller must not use it.
    bool (*read)(const json&, TrackValue&);
};

// ReadProperty searches this table and PropertyNames lists it, so a new row is at once accepted in
// content and named in messages.
const PropertyKind kKinds[] = {
    {TrackProperty::Position, "[x, y] (local position)", true, ReadPair},
    {TrackProperty::Scale, "[x, y] (local scale)", true, ReadPair},
    {TrackProperty::Rotation, "a number of degrees", true, ReadNumber},
    {TrackProperty::Color, "[r, g, b, a] with channels from 0 to 1", true, ReadColor},
    {TrackProperty::Alpha, "a number from 0 to 1", true, ReadAlpha},
    {TrackProperty::Sprite, "the name of a sprite in content/sprites, or \"\" for none", false,
     ReadSprite},
    {TrackProperty::Active, "true or false", false, ReadFlag},
};

std::vector<std::string> PropertyNames() {
    std::vector<std::string> names;
    for (const PropertyKind& kind : kKinds)
        names.emplace_back(PropertyName(kind.property));
    return names;
}

// Runs before the fields are read, so a misspelling such as "lenght" is reported as unknown and
// not as a missing "length".
void CheckFields(const json& object, const std::vector<std::string>& allowed, const Where& where) {
    const std::set<std::string> known(allowed.begin(), allowed.end());
    for (const auto& item : object.items())
        if (!known.count(item.key()))
            Fail(where.Field(item.key()), "unknown, expected " + OneOf(allowed));
}

// Fail throws, so a problem the parser reports leaves here as a ContentError that names the file.
json Parse(const std::string& text, const std::string& file) {
    return ParseStrictJson(text, [&](const std::string& problem) { Fail(file, problem); });
}

float ReadLength(const json& root, const Where& where) {
    const std::string expected = "a number of seconds above 0";
    if (!root.contains("length"))
        Fail(where.Field("length"), "missing, expected " + expected);
    // On a const json, operator[] needs the key to exist, so the contains test has to come first.
    // The other readers follow the same order.
    const json& length = root["length"];
    if (!length.is_number() || length.get<double>() <= 0.0)
        FailFound(where.Field("length"), length, expected);
    return length.get<float>();
}

// A clip without the field plays once. A value that is not a string equals none of the three
// names, so it ends in the same message as an unknown word.
ClipWrap ReadWrap(const json& root, const Where& where) {
    if (!root.contains("wrap"))
        return ClipWrap::Once;
    const json& wrap = root["wrap"];
    if (wrap == "once")
        return ClipWrap::Once;
    if (wrap == "loop")
        return ClipWrap::Loop;
    if (wrap == "pingpong")
        return ClipWrap::PingPong;
    FailFound(where.Field("wrap"), wrap, OneOf({"once", "loop", "pingpong"}));
}

// Only the form of the path is checked; whether such an object exists depends on the tree the clip
// is played on.
std::string ReadPath(const json& track, const Where& where) {
    if (!track.contains("path"))
        return "";
    const json& path = track["path"];
    const std::string expected = "a path from the player's object: \"\" for itself, child names "
                                 "joined by \"/\", \"..\" for the parent";
    if (!path.is_string())
        FailFound(where.Field("path"), path, expected);
    const std::string text = path.get<std::string>();
    // An empty part names no child: "Face/Eye" passes, while "/Face", "Face/" and "Face//Eye" are
    // refused. The text.empty() test also guards front() and back(), which need at least one
    // character.
    const bool emptyPart = !text.empty() && (text.front() == '/' || text.back() == '/' ||
                                             text.find("//") != std::string::npos);
    if (emptyPart)
        FailFound(where.Field("path"), path, expected);
    return text;
}

// The reference points into the static kKinds table, so it stays valid after the track is read.
const PropertyKind& ReadProperty(const json& track, const Where& where) {
    if (!track.contains("property"))
        Fail(where.Field("property"), "missing, expected " + OneOf(PropertyNames()));
    const json& property = track["property"];
    for (const PropertyKind& kind : kKinds)
        if (property == PropertyName(kind.property))
            return kind;
    FailFound(where.Field("property"), property, OneOf(PropertyNames()));
}

// The default follows the kind: linear for a position, step for a sprite.
TrackInterpolation ReadInterpolation(const json& track, const PropertyKind& kind,
                                     const Where& where) {
    if (!track.contains("interpolation"))
        return kind.blends ? TrackInterpolation::Linear : TrackInterpolation::Step;
    const json& value = track["interpolation"];
    // Naming a blending mode for such a property is an error; it is not quietly turned into step.
    if (!kind.blends) {
        if (value != "step")
            FailFound(where.Field("interpolation"), value,
                      "\"step\" (" + std::string(PropertyName(kind.property)) +
                          " values do not blend)");
        return TrackInterpolation::Step;
    }
    if (value == "linear")
        return TrackInterpolation::Linear;
    if (value == "step")
        return TrackInterpolation::Step;
    if (value == "smooth")
        return TrackInterpolation::Smooth;
    FailFound(where.Field("interpolation"), value, OneOf({"linear", "step", "smooth"}));
}

// Adds to out.times and out.values in pairs, so index i means the same key in both, with times
// strictly rising within 0..length. The track must arrive without keys, since the order test looks
// at its last time.
void ReadKeys(const json& track, const PropertyKind& kind, float length, const Where& where,
              ClipTrack& out) {
    const std::string field = where.Field("keys");
    const std::string keyShape = "[time, " + std::string(kind.expected) + "]";
    if (!track.contains("keys"))
        Fail(field, "missing, expected a list of keys " + keyShape);
    const json& keys = track["keys"];
    if (!keys.is_array() || keys.empty())
        FailFound(field, keys, "a list of at least one key " + keyShape);
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        const std::string item = field + ", item " + std::to_string(i);
        if (!key.is_array() || key.size() != 2 || !key[0].is_number())
            FailFound(item, key, keyShape);
        // Narrowed to float as the length was, so a key at 0.1 in a clip of length 0.1 compares
        // equal and passes. Two times that differ only beyond float precision count as equal, and
        // the second is refused.
        const float time = key[0].get<float>();
        // After a key at 0.5, both 0.4 and 0.5 are refused: equal times would leave a stretch of
        // no duration between two keys.
        const bool inOrder = out.times.empty() || time > out.times.back();
        if (time < 0.0f || time > length || !inOrder)
            FailFound(item, key[0],
                      "a time within 0.." + Seconds(length) +
                          (out.times.empty()
                               ? std::string()
                               : ", after the previous key's " + Seconds(out.times.back())));
        TrackValue value;
        if (!kind.read(key[1], value))
            FailFound(item, key[1], kind.expected);
        out.times.push_back(time);
        out.values.push_back(std::move(value));
    }
}

ClipTrack ReadTrack(const json& track, float length, const Where& where) {
    if (!track.is_object())
        FailFound(where.Self(), track, "an object with \"path\", \"property\" and \"keys\"");
    CheckFields(track, {"path", "property", "interpolation", "keys"}, where);
    ClipTrack out;
    out.path = ReadPath(track, where);
    // Read before the interpolation and the keys, because the kind decides what those may hold.
    const PropertyKind& kind = ReadProperty(track, where);
    out.property = kind.property;
    out.interpolation = ReadInterpolation(track, kind, where);
    ReadKeys(track, kind, length, where, out);
    return out;
}

} // namespace

// The name goes into the clip as given, while file serves only the messages.
AnimationClip ReadClip(const std::string& text, const std::string& name, const std::string& file) {
    const json root = Parse(text, file);
    const Where clipWhere{file, ""};
    if (!root.is_object())
        FailFound(file, root, "an object with \"length\", \"wrap\" and \"tracks\"");
    CheckFields(root, {"length", "wrap", "tracks"}, clipWhere);
    AnimationClip clip;
    clip.name = name;
    clip.length = ReadLength(root, clipWhere);
    clip.wrap = ReadWrap(root, clipWhere);
    if (!root.contains("tracks"))
        Fail(clipWhere.Field("tracks"), "missing, expected a list of tracks");
    const json& tracks = root["tracks"];
    if (!tracks.is_array() || tracks.empty())
        FailFound(clipWhere.Field("tracks"), tracks, "a list of at least one track");
    // Tracks are counted from 0 in messages, as keys are, so the first one is "track 0".
    for (size_t i = 0; i < tracks.size(); ++i)
        clip.tracks.push_back(
            ReadTrack(tracks[i], clip.length, Where{file, "track " + std::to_string(i)}));
    return clip;
}

} // namespace gp
