/*
 * Writes small content trees to temporary folders, loads them through ContentLibrary and checks
 * what comes back, above all the wording of its errors. Faulty files are rows of one table: each
 * row's files are written out, one template or scene is loaded, and the start of the ContentError
 * text is compared. The other tests cover what the table cannot show: odd file types, results kept
 * between calls, recovery after a fault, the active library, the shared folder and checking a
 * whole tree at once. Some of them use the fixture content, so they also depend on what that tree
 * holds.
 */
#include "platform/content/ContentLibrary.h"

#include "ContentTestKit.h"
#include "platform/core/ContentError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>

namespace gp {
namespace {

using test::TempContent;

// Face has a ContentProbe and Hat has only a ContentMark, which the cases about "set" paths rely
// on. It also counts as three objects: three rows of 250 copies make 2250, past the limit of 2000,
// although each row keeps within the 250 copies allowed. Keep it above kBadCases, which copies it
// while being initialised; within one file that happens from top to bottom.
const std::string kGnome = R"({"name": "Gnome", "components": [{"type": "ContentProbe"}],
  "children": [{"name": "Face", "components": [{"type": "ContentProbe"}]},
               {"name": "Hat", "components": [{"type": "ContentMark"}]}]})";

// Wraps one object as the only child of level3's "Pins", so each case shows only its fault.
std::string InPins(const std::string& object) {
    // The text is pasted in unparsed, so it may hold several objects separated by commas, as the
    // case with Pin2 and Hat does. Object paths in the expected messages start with "level3/Pins/"
    // because of this wrapper.
    return R"({"name": "level3", "children": [{"name": "Pins", "children": [)" + object + "]}]}";
}

// Objects nested `depth` deep, the innermost one given.
std::string Chain(int depth, const std::string& innermost) {
    std::string text = innermost;
    // Builds from the inside out, so the last pass adds the outermost object, and that one gets
    // the name level3. Chain(2, leaf) gives level3 > Inner > leaf, and a depth of 0 returns the
    // leaf unchanged. Each pass adds two JSON levels, an object and an array: 15 passes stay below
    // the limit of 64 and 3000 do not. The prefab case joins chains of 10 and 15, so neither file
    // breaks the JSON limit, but together they nest objects deeper than 24.
    for (int i = 0; i < depth; ++i)
        text = (i + 1 == depth ? R"({"name": "level3", "children": [)"
                               : R"({"name": "Inner", "children": [)") +
               text + "]}";
    return text;
}

// One faulty load: the files to write, what to ask the library for, and how the error must begin.
struct BadCase {
    // Also becomes the test's name once everything but letters and digits is dropped, so two rows
    // must still differ after that.
    const char* what;
    // Maps a path below the content root to the file's text. It is empty for the case where the
    // file does not exist.
    std::map<std::string, std::string> files;
    const char* load; // "Levels/..." for a template, otherwise a scene name
    // Compared only as far as it goes, so it must reach the part that tells this fault from
    // others. The missing-file row stops at "(looked for " because what follows depends on the
    // temporary folder.
    std::string message;
};

// GoogleTest finds this overload through the type's namespace and uses it to print a parameter;
// without it a BadCase would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.what;
}

// Each bad file gives one ContentError whose message starts like this (the rest lists what is
// allowed).
const std::vector<BadCase> kBadCases = {
    {"wrong kind of field value",
     {{"levels/level3.json",
       InPins(R"({"name": "Pin2", "components": [{"type": "ContentProbe", "flag": "yes"}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component ContentProbe, )"
     R"(field "flag": found "yes", expected true or false)"},
    {"unknown object key",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "positon": [1, 2]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", key "positon": unknown key, )"
     R"(expected one of active, children, components,)"},
    {"unknown component type",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "components": [{"type": "Kamera"}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component Kamera: unknown )"
     R"(component type)"},
    {"unknown field",
     {{"levels/level3.json",
       InPins(R"({"name": "Pin2", "components": [{"type": "ContentMark", "nose": "x"}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component ContentMark, )"
     R"(field "nose": unknown field, expected one of enabled, note)"},
    {"wrong kind of object property",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "position": [1]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", key "position": found [1], )"
     R"(expected [x, y])"},
    {"layer out of range",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "layer": 32})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", key "layer": found 32, )"
     R"(expected a physics layer from 0 to 31)"},
    {"object without a name",
     {{"levels/level3.json", InPins(R"({"tag": "Pin"})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/[0]", key "name": missing)"},
    {"reference to no object",
     {{"levels/level3.json",
       InPins(R"({"name": "Pin2", "components": [{"type": "ContentProbe", "target": "Pin9"}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component ContentProbe, )"
     R"(field "target": found "Pin9", expected a path from "level3" to one of its objects)"},
    {"reference inside a list",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "components": [
         {"type": "ContentProbe", "targets": ["Pins", "Pins/Pin3"]}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component ContentProbe, )"
     R"(field "targets": found "Pins/Pin3", expected a path from "level3")"},
    {"component reference to an object without that component",
     {{"levels/level3.json",
       InPins(R"({"name": "Pin2", "components": [{"type": "ContentProbe", "peer": "Pins/Hat"}]},
                 {"name": "Hat", "components": [{"type": "ContentMark"}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component ContentProbe, )"
     R"(field "peer": found "Pins/Hat", expected a path to an object with a ContentProbe)"},
    {"scene reference to no object",
     {{"scenes/Home.json", R"({"objects": [
         {"name": "Canvas", "components": [{"type": "ContentProbe", "target": "Camera/Lens"}]},
         {"name": "Camera"}]})"}},
     "Home",
     R"(content/scenes/Home.json: object "Canvas", component ContentProbe, field "target": )"
     R"(found "Camera/Lens", expected a path to an object of the file, starting with a root )"
     R"(object's name)"},
    {"malformed JSON",
     {{"levels/level3.json", "{\n  \"name\": \"level3\",\n  \"children\": [\n    {\"name\": "
                             "\"Pins\",}\n  ]\n}\n"}},
     "Levels/level3",
     "content/levels/level3.json: parse error at line 4, column 21: syntax error"},
    {"key given twice",
     {{"scenes/Home.json", R"({"objects": [{"name": "Music", "keep": true, "keep": false}]})"}},
     "Home",
     R"(content/scenes/Home.json: key "keep" appears twice in one object)"},
    {"missing prefab",
     {{"levels/level3.json", InPins(R"({"prefab": "Gnomee"})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/[0]", key "prefab": found "Gnomee", )"
     R"(expected the name of a prefab (there is no content/prefabs/Gnomee.json))"},
    {"prefab cycle",
     {{"prefabs/A.json", R"({"name": "A", "children": [{"prefab": "B", "name": "Inner"}]})"},
      {"prefabs/B.json", R"({"name": "B", "children": [{"prefab": "A", "name": "Inner"}]})"},
      {"levels/level3.json", InPins(R"({"prefab": "A"})")}},
     "Levels/level3",
     R"(content/prefabs/B.json: object "B/Inner", key "prefab": found "A", expected a prefab )"
     R"(that does not use itself (A -> B -> A))"},
    {"fault inside a prefab names the prefab's file",
     {{"prefabs/Broken.json", R"({"name": "Broken", "scale": "big"})"},
      {"levels/level3.json", InPins(R"({"prefab": "Broken"})")}},
     "Levels/level3",
     R"(content/prefabs/Broken.json: object "Broken", key "scale": found "big", expected [x, y])"},
    {"set path naming no object of the prefab",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json",
       InPins(R"({"prefab": "Gnome", "set": {"Fcae/ContentProbe.label": "x"}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Gnome", key "set": found )"
     R"("Fcae/ContentProbe.label", expected a path to an object of prefab "Gnome")"},
    {"set naming a component the object lacks",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json",
       InPins(R"({"prefab": "Gnome", "set": {"Hat/ContentProbe.label": "x"}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Gnome", key "set": found )"
     R"("Hat/ContentProbe.label", expected a component of "level3/Pins/Gnome/Hat" (one of )"
     R"(ContentMark))"},
    {"set value of the wrong kind",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json",
       InPins(R"({"prefab": "Gnome", "set": {"Face/ContentProbe.label": 3}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Gnome/Face", component ContentProbe, )"
     R"(field "label": found 3, expected a string)"},
    {"set reference resolved from the using file",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json",
       InPins(R"({"prefab": "Gnome", "set": {"Face/ContentProbe.target": "Face"}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Gnome/Face", component ContentProbe, )"
     R"(field "target": found "Face", expected a path from "level3")"},
    {"fill with a step of zero",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json", InPins(R"({"name": "Lava", "fill": {"prefab": "Gnome",
          "from": [0, 0], "to": [1, 1], "step": 0}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Lava", key "fill.step": found 0, )"
     R"(expected a number above 0)"},
    {"fill making too many copies",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json", InPins(R"({"name": "Lava", "fill": {"prefab": "Gnome",
          "from": [0, 0], "to": [100, 100], "step": 0.1}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Lava", key "fill.step": found 0.1, )"
     R"(expected a step that makes at most 250 copies)"},
    {"row making too many copies",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json", InPins(R"({"name": "Lava", "row": {"prefab": "Gnome",
          "from": [0, 0], "to": [1, 1], "count": 251}})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Lava", key "row.count": found 251, )"
     R"(expected a count from 1 to 250)"},
    {"macros making too many objects",
     {{"prefabs/Gnome.json", kGnome},
      {"levels/level3.json", InPins(R"({"name": "Lava", "children": [
          {"name": "A", "row": {"prefab": "Gnome", "from": [0, 0], "to": [1, 1], "count": 250}},
          {"name": "B", "row": {"prefab": "Gnome", "from": [0, 0], "to": [1, 1], "count": 250}},
          {"name": "C", "row": {"prefab": "Gnome", "from": [0, 0], "to": [1, 1], "count": 250}}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Lava": makes more than 2000 objects)"},
    {"too many bodies",
     {{"prefabs/Rock.json", R"({"name": "Rock", "components": [{"type": "Rigidbody2D"}]})"},
      {"levels/level3.json", InPins(R"({"name": "Rocks", "children": [
          {"name": "A", "row": {"prefab": "Rock", "from": [0, 0], "to": [9, 0], "count": 200}},
          {"name": "B", "row": {"prefab": "Rock", "from": [0, 2], "to": [9, 2], "count": 200}}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Rocks/B/Rock": makes more than 250 )"
     R"(Rigidbody2D bodies in one file)"},
    {"number past a double's range",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "position": [1e999, 0]})")}},
     "Levels/level3",
     "content/levels/level3.json: number overflow parsing '1e999'"},
    {"field number past the authored range",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "components": [
         {"type": "BoxCollider2D", "size": [1e30, 1]}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component BoxCollider2D, field )"
     R"("size": found [1e+30,1], expected [x, y], each a number from -10000 to 10000)"},
    {"offset past the authored range",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "components": [
         {"type": "CircleCollider2D", "offset": [0, -20000]}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Pin2", component CircleCollider2D, )"
     R"(field "offset": found [0,-20000], expected [x, y], each a number from -10000)"},
    {"position outside the world",
     {{"levels/level3.json", InPins(R"({"name": "Far", "position": [0, 1500]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Far", key "position": found [0.0,1500.0], )"
     R"(expected a position within 1000 units of the file's origin)"},
    {"positions adding up past the world",
     {{"levels/level3.json", InPins(R"({"name": "Half", "position": [600, 0], "children": [
         {"name": "Far", "position": [600, 0]}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Half/Far", key "position": found )"
     R"([600.0,0.0], expected a position within 1000 units)"},
    {"scales multiplying past the most",
     {{"levels/level3.json", InPins(R"({"name": "Big", "scale": [20, 1], "children": [
         {"name": "Bigger", "scale": [1, 20]}]})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Pins/Big/Bigger", key "scale": found )"
     R"([1.0,20.0], expected a scale of at most 100)"},
    {"arrays nested thousands deep",
     {{"levels/level3.json", InPins(R"({"name": "Pin2", "components": [{"type": "ContentProbe", )"
                                    R"("targets": )" +
                                    std::string(5000, '[') + std::string(5000, ']') + "}]}")}},
     "Levels/level3",
     "content/levels/level3.json: arrays and objects nested more than 64 deep"},
    {"children nested thousands deep",
     {{"levels/level3.json", Chain(3000, R"({"name": "Leaf"})")}},
     "Levels/level3",
     "content/levels/level3.json: arrays and objects nested more than 64 deep"},
    {"prefabs nesting objects too deep",
     {{"prefabs/Deep.json", Chain(15, R"({"name": "Leaf"})")},
      {"levels/level3.json", Chain(10, R"({"prefab": "Deep"})")}},
     "Levels/level3",
     R"(content/levels/level3.json: object "level3/Inner": objects nested more than 24 deep, )"
     R"(prefabs included)"},
    {"two kept objects of one name",
     {{"scenes/Home.json", R"({"objects": [{"name": "Music", "keep": true},
                                           {"name": "Music", "keep": true}]})"}},
     "Home",
     R"(content/scenes/Home.json: object "Music", key "keep": found a second kept object named )"
     R"("Music")"},
    {"kept object inside another",
     {{"scenes/Home.json",
       R"({"objects": [{"name": "Canvas", "children": [{"name": "Music", "keep": true}]}]})"}},
     "Home",
     R"(content/scenes/Home.json: object "Canvas/Music", key "keep": found true on an object )"
     R"(inside another, expected it only on root objects)"},
    {"scene without its list of objects",
     {{"scenes/Home.json", R"({"object": []})"}},
     "Home",
     R"(content/scenes/Home.json: key "object": unknown key, expected "objects")"},
    {"missing file", {}, "Levels/level9", "content/levels/level9.json: no such file (looked for "},
};

class BadContentTest : public testing::TestWithParam<BadCase> {};

// Several rows test limits that add up across objects, with each part legal alone. Two positions
// of 600 make 1200, past 1000 units; two rows of 200 bodies make 400, past 250, so the error names
// the second row. Scales of [20, 1] and [1, 20] must fail although neither axis goes beyond 20
// when multiplied separately, so the limit of 100 cannot be a plain check per axis.
TEST_P(BadContentTest, GivesOneClearMessage) {
    const BadCase& c = GetParam();
    // Declared before the library, so it is destroyed after it and the files outlast their reader.
    TempContent content(c.files);
    ContentLibrary library(content.Root());
    const std::string load = c.load;
    try {
        // The prefix alone decides which loader runs, so a row meant for Template must spell
        // "Levels/" with a capital L.
        if (load.starts_with("Levels/"))
            library.Template(load);
        else
            library.Scene(load);
        // Reached when the load succeeds, which means the fault went unnoticed. By default FAIL
        // records the failure and returns, so the handler below is not involved. An exception of
        // another type is not caught here either, and GoogleTest reports it as a failure.
        FAIL() << "no error for: " << c.what;
    } catch (const ContentError& e) {
        // If the real message is shorter than the expected one, substr returns what there is and
        // the comparison fails instead of throwing.
        EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, BadContentTest, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<BadCase>& param) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "wrong kind of field value" becomes
                             // "wrongkindoffieldvalue". The cast matters because isalnum is
                             // undefined for negative char values.
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// The file type has to be checked before reading starts. Opening a FIFO with no writer blocks, and
// /dev/zero never ends, so a mistake here shows up as a hang and not as a failed comparison.
TEST(ContentLibraryTest, OnlyRegularFilesOfASaneSizeAreRead) {
    struct Case {
        const char* what;
        // Puts the odd file at the given path, where nothing exists yet.
        std::function<void(const std::filesystem::path&)> make;
        std::string message;
    };
    // An ASSERT inside one of these lambdas leaves the lambda only; the loop below still goes on
    // to load the file.
    const Case cases[] = {
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); },
         "content/scenes/Home.json: not a regular file"},
        {"a FIFO, which would block",
         [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         "content/scenes/Home.json: not a regular file"},
        {"a link to an endless device",
         [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
         "content/scenes/Home.json: not a regular file"},
        {"a huge file",
         [](const auto& file) {
             // 2 << 20 is 2097152 letters; the 22 characters before them and the 2 after make the
             // 2097176 bytes in the message, about twice the limit. The stream is a temporary, so
             // it is flushed and closed at the end of the statement, before the library looks at
             // the file.
             std::ofstream(file) << R"({"objects": [], "x": ")" << std::string(2 << 20, 'x')
                                 << "\"}";
         },
         "content/scenes/Home.json: 2097176 bytes, expected at most 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Other.json is there so that the scenes folder exists when the case creates Home.json in
        // it. A new tree for each case keeps one odd file from getting in the way of the next.
        TempContent content(std::map<std::string, std::string>{{"scenes/Other.json", "{}"}});
        c.make(content.Root() / "scenes/Home.json");
        ContentLibrary library(content.Root());
        try {
            library.Scene("Home");
            // Does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
}

TEST(ContentLibraryTest, ResourcePathsNameFolderAndStem) {
    ContentLibrary library(test::FixtureContent());
    const ObjectDesc& level = library.Template("Levels/level1");
    EXPECT_EQ(level.name, "level1");
    // Comparing addresses shows that the second call returns the kept object and not an equal
    // copy. It also shows that "Levels" and "levels" lead to the same entry.
    EXPECT_EQ(&library.Template("levels/level1"), &level) << "read once, then kept";
    EXPECT_TRUE(library.HasTemplate("Levels/level1"));
    EXPECT_FALSE(library.HasTemplate("Levels/level9"));
    // A path without a folder is simply not found here, while Template throws for the same path
    // further down.
    EXPECT_FALSE(library.HasTemplate("level1"));
    EXPECT_TRUE(library.HasScene("Home"));
    EXPECT_FALSE(library.HasScene("Nowhere"));
    EXPECT_TRUE(library.HasPrefab("Gnome"));
    EXPECT_EQ(&library.Scene("Home"), &library.Scene("Home"));
    EXPECT_EQ(library.Prefab("Gnome").children.size(), 2u);
    try {
        library.Template("level1");
        FAIL() << "a resource path needs a folder";
    } catch (const ContentError& e) {
        // The full text is compared, since this message contains nothing that varies between
        // machines.
        EXPECT_STREQ(e.what(),
                     R"(resource path "level1": expected "Folder/name" such as "Levels/level7")");
    }
}

// A failed load must leave nothing behind: if the library kept the fault or a half-read object,
// the second request could not succeed.
TEST(ContentLibraryTest, AFileFixedAfterAFaultReadsOnTheNextAsk) {
    TempContent content(
        std::map<std::string, std::string>{{"levels/level3.json", R"({"name": 3})"}});
    ContentLibrary library(content.Root());
    EXPECT_THROW(library.Template("Levels/level3"), ContentError);
    // Opening the stream empties the old file first, and the temporary closes at the end of the
    // statement, so the next line reads the new text whole.
    std::ofstream(content.Root() / "levels/level3.json") << R"({"name": "level3"})";
    EXPECT_EQ(library.Template("Levels/level3").name, "level3");
}

TEST(ContentLibraryTest, ActiveLibraryIsTheOneSetAndClearsWhenItGoes) {
    // Holds only if no earlier test in the same process has left a library active.
    EXPECT_THROW(ContentLibrary::Active(), std::logic_error);
    {
        ContentLibrary library(test::FixtureContent());
        // Stores a pointer to a local object, so the library has to withdraw it when it is
        // destroyed.
        ContentLibrary::SetActive(&library);
        EXPECT_EQ(&ContentLibrary::Active(), &library);
    }
    // Nothing resets the active library by hand; leaving the block is enough. A pointer left in
    // place would dangle here, and Active would return it instead of throwing.
    EXPECT_THROW(ContentLibrary::Active(), std::logic_error);
}

TEST(ContentLibraryTest, WhatTheFolderLacksComesFromTheSharedOne) {
    const TempContent own({{"settings.json", "{}"}, {"sounds/Jump.json", "{}"}});
    const TempContent game({{"settings.json", "{}"}, {"clips/Boy.json", "{}"}});
    const ContentLibrary fixture(own.Root(), game.Root());
    // Both folders have this file, and the library's own folder wins.
    EXPECT_EQ(fixture.FolderWith("settings.json"), own.Root());
    EXPECT_EQ(fixture.FolderWith("sounds"), own.Root());
    EXPECT_EQ(fixture.FolderWith("clips"), game.Root());
    // With no shared folder to fall back on, the answer is the library's own folder even though it
    // has no clips. A returned folder is therefore no proof that the entry exists.
    EXPECT_EQ(ContentLibrary(own.Root()).FolderWith("clips"), own.Root()) << "no shared folder";
}

// The fixture content must give an empty list, so a fault added to that tree fails this test as
// well.
TEST(ContentLibraryTest, ValidateAllListsOneMessagePerBadFile) {
    ContentLibrary fixtures(test::FixtureContent());
    EXPECT_EQ(ValidateAll(fixtures), std::vector<std::string>{});

    // Two files have faults of their own, Broken.json and level3.json. level1 is sound in itself
    // but uses Broken, while level2 and Home use the good prefab. The text file would not parse as
    // JSON, so it shows that other file types are passed over.
    TempContent content({
        {"prefabs/Broken.json", R"({"name": "Broken", "tag": 1})"},
        {"prefabs/Good.json", R"({"name": "Good"})"},
        {"levels/level1.json", R"({"name": "level1", "children": [{"prefab": "Broken"}]})"},
        {"levels/level2.json", R"({"name": "level2", "children": [{"prefab": "Good"}]})"},
        {"levels/level3.json", R"({"name": "level3", "rotation": "left"})"},
        {"scenes/Home.json", R"({"objects": [{"prefab": "Good"}]})"},
        {"scenes/notes.txt", "not content"},
    });
    ContentLibrary library(content.Root());
    // The whole list is compared, order included: prefabs come before levels. Broken's fault
    // appears once, under its own file, and is not repeated for level1, which uses it.
    EXPECT_EQ(
        ValidateAll(library),
        (std::vector<std::string>{
            R"(content/prefabs/Broken.json: object "Broken", key "tag": found 1, expected a string)",
            R"(content/levels/level3.json: object "level3", key "rotation": found "left", expected a number from -10000 to 10000)"}));
}

} // namespace
} // namespace gp
