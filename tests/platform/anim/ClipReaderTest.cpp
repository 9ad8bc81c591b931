/*
 * Tests the reading of clip JSON, the sampling of tracks and the lookup of clips by name. Bad
 * texts go through ErrorOf, which turns the exception of ReadClip into its message, and are mostly
 * compared word for word. Ramp builds one valid track for each interpolation, which is sampled
 * between, on or beyond its keys. The library test works on real files in a temporary folder and
 * changes one of them midway.
 */
#include "AnimTestKit.h"

#include "platform/anim/ClipReader.h"
#include "platform/core/ContentError.h"

#include <gtest/gtest.h>

#include <string>

namespace gp {
namespace {

// A clip whose one track is given, so each case writes only what it is about.
std::string WithTrack(const std::string& track, const std::string& length = "1") {
    // The length is spliced in as JSON text, not as a number, so a case can also give a bad one
    // such as 0.
    return R"({"length": )" + length + R"(, "tracks": [)" + track + "]}";
}

// Success gives a text that matches none of the expected messages. Only ContentError is caught, so
// an exception of another type fails the test.
std::string ErrorOf(const std::string& text) {
    try {
        ReadClip(text, "Bad", "clips/Bad.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "no error";
}

struct BadClip {
    const char* fault;
    std::string text;
    std::string message;
};

TEST(ClipReader, BadFileGivesOneMessageWithFileTrackFieldFoundAndExpected) {
    // A track without fault, so that each case that uses it has one thing wrong. The unknown
    // property case puts it first, which is why the message there names track 1: tracks and keys
    // are counted from 0.
    const std::string position =
        R"({"path": "Face", "property": "position", "keys": [[0, [0, 0]]]})";
    // The last case needs a check of its own in the reader, because the JSON library by default
    // accepts an object with two equal keys and reports nothing.
    const BadClip cases[] = {
        {"not an object", "[]",
         R"(clips/Bad.json: found [], expected an object with "length", "wrap" and "tracks")"},
        {"unknown clip field", R"({"length": 1, "lenght": 2, "tracks": [)" + position + "]}",
         R"(clips/Bad.json: field "lenght": unknown, expected one of "length", "wrap", "tracks")"},
        {"no length", R"({"tracks": [)" + position + "]}",
         R"(clips/Bad.json: field "length": missing, expected a number of seconds above 0)"},
        {"zero length", WithTrack(position, "0"),
         R"(clips/Bad.json: field "length": found 0, expected a number of seconds above 0)"},
        {"unknown wrap", R"({"length": 1, "wrap": "bounce", "tracks": [)" + position + "]}",
         R"(clips/Bad.json: field "wrap": found "bounce", expected one of "once", "loop", "pingpong")"},
        {"no tracks", R"({"length": 1, "tracks": []})",
         R"(clips/Bad.json: field "tracks": found [], expected a list of at least one track)"},
        {"unknown property",
         R"({"length": 1, "tracks": [)" + position +
             R"(, {"property": "size", "keys": [[0, 1]]}]})",
         R"(clips/Bad.json: track 1, field "property": found "size", expected one of "position", )"
         R"("scale", "rotation", "color", "alpha", "sprite", "active")"},
        {"unknown track field", WithTrack(R"({"property": "alpha", "key": [[0, 1]]})"),
         R"(clips/Bad.json: track 0, field "key": unknown, expected one of "path", "property", )"
         R"("interpolation", "keys")"},
        {"no keys", WithTrack(R"({"property": "alpha"})"),
         R"(clips/Bad.json: track 0, field "keys": missing, expected a list of keys )"
         R"([time, a number from 0 to 1])"},
        {"key not a pair", WithTrack(R"({"property": "position", "keys": [[0.5]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found [0.5], expected )"
         R"([time, [x, y] (local position)])"},
        {"time past the end", WithTrack(R"({"property": "alpha", "keys": [[1.5, 1]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found 1.5, expected a time within 0..1)"},
        {"times out of order", WithTrack(R"({"property": "alpha", "keys": [[0.5, 1], [0.5, 0]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 1: found 0.5, expected a time within )"
         R"(0..1, after the previous key's 0.5)"},
        {"position of one number", WithTrack(R"({"property": "position", "keys": [[0, [1]]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found [1], expected [x, y] (local )"
         R"(position))"},
        {"colour channel above 1",
         WithTrack(R"({"property": "color", "keys": [[0, [2, 0, 0, 1]]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found [2,0,0,1], expected [r, g, b, a] )"
         R"(with channels from 0 to 1)"},
        {"unknown sprite", WithTrack(R"({"property": "sprite", "keys": [[0, "no_such_sprite"]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found "no_such_sprite", expected the )"
         R"(name of a sprite in content/sprites, or "" for none)"},
        {"blended sprite",
         WithTrack(R"({"property": "sprite", "interpolation": "linear", "keys": [[0, ""]]})"),
         R"(clips/Bad.json: track 0, field "interpolation": found "linear", expected "step" )"
         R"((sprite values do not blend))"},
        {"active not a flag", WithTrack(R"({"property": "active", "keys": [[0, 1]]})"),
         R"(clips/Bad.json: track 0, field "keys", item 0: found 1, expected true or false)"},
        {"empty path segment",
         WithTrack(R"({"path": "Face//Eyes", "property": "alpha", "keys": [[0, 1]]})"),
         R"(clips/Bad.json: track 0, field "path": found "Face//Eyes", expected a path from the )"
         R"(player's object: "" for itself, child names joined by "/", ".." for the parent)"},
        {"a key written twice", R"({"length": 1, "length": 2, "tracks": [)" + position + "]}",
         R"(clips/Bad.json: key "length" appears twice in one object)"},
    };
    for (const BadClip& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.fault;
}

TEST(ClipReader, BrokenJsonNamesTheFile) {
    const std::string message = ErrorOf(R"({"length": 1, "tracks": [)");
    // Only the start is compared: rfind with position 0 can match nowhere but at the beginning.
    // The rest of the text is left open.
    EXPECT_EQ(message.rfind("clips/Bad.json: ", 0), 0u) << message;
}

// One track from 0 at time 0 through 10 at time 1 to 30 at time 2.
ClipTrack Ramp(const std::string& interpolation) {
    const AnimationClip clip =
        ReadClip(WithTrack(R"({"property": "rotation", "interpolation": ")" + interpolation +
                               R"(", "keys": [[0, 0], [1, 10], [2, 30]]})",
                           "2"),
                 "Ramp", "clips/Ramp.json");
    // Returned by value, as the clip is gone when the function ends.
    return clip.tracks.at(0);
}

TEST(ClipTrack, SamplesBetweenAndBeyondKeysByInterpolation) {
    struct Sample {
        const char* interpolation;
        float time;
        float value;
    };
    // Times before the first key or after the last give that key's value. Linear at 1.5 is halfway
    // from 10 to 30, so 20. Step holds 10 until time 2 itself. Smooth eases by 3u^2 - 2u^3: at
    // 0.25 that is 0.15625, and times 10 gives 1.5625; at 1.75, u is 0.75, the factor 0.84375 and
    // the value 10 + 20 * 0.84375 = 26.875.
    const Sample cases[] = {
        {"linear", -1.0f, 0.0f},    {"linear", 0.5f, 5.0f},  {"linear", 1.0f, 10.0f},
        {"linear", 1.5f, 20.0f},    {"linear", 3.0f, 30.0f}, {"step", 0.5f, 0.0f},
        {"step", 1.0f, 10.0f},      {"step", 1.99f, 10.0f},  {"step", 2.0f, 30.0f},
        {"smooth", 0.25f, 1.5625f}, {"smooth", 0.5f, 5.0f},  {"smooth", 1.75f, 26.875f},
    };
    for (const Sample& c : cases)
        EXPECT_NEAR(Ramp(c.interpolation).Sample(c.time).numbers[0], c.value, 1e-4f)
            << c.interpolation << " at " << c.time;
}

TEST(ClipLibrary, FindsKeepsAndReportsClipsByName) {
    test::ClipFolder folder(test::ClipTexts{
        {"Nod", WithTrack(R"({"property": "rotation", "keys": [[0, 5]]})")}, {"Bad", "[]"}});
    ClipLibrary& library = folder.Library();

    const AnimationClip* nod = library.Find("Nod");
    ASSERT_NE(nod, nullptr);
    EXPECT_EQ(nod->name, "Nod");
    // The same pointer must come back, since players hold clips by pointer.
    EXPECT_EQ(library.Find("Nod"), nod) << "read once and kept";
    EXPECT_EQ(library.Find("Missing"), nullptr);
    // This path would lead to an existing file, so null here means that the name itself is
    // refused.
    EXPECT_EQ(library.Find("../clips/Nod"), nullptr) << "names stay inside the folder";

    try {
        library.Find("Bad");
        ADD_FAILURE() << "a bad file loaded";
    } catch (const ContentError& e) {
        // The message starts at content/clips and leaves out the temporary folder above it, which
        // is why ClipFolder ends its path that way.
        EXPECT_EQ(std::string(e.what()).rfind("content/clips/Bad.json: found []", 0), 0u)
            << e.what();
    }
    // Write replaces the file on disk after the failed read, and Find must read it again.
    folder.Write("Bad", WithTrack(R"({"property": "alpha", "keys": [[0, 1]]})"));
    EXPECT_NE(library.Find("Bad"), nullptr) << "a bad file is not kept: mended, it loads";
}

} // namespace
} // namespace gp
