// The game's own content folder, read as the game reads it: every file loads, and every sprite
// a file names is there to draw (the renderer would only warn, and draw nothing, at play time).

#include "platform/audio/Audio.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = GIFTPIN_CONTENT_DIR;

// Sprite names in one content file: "sprite" fields, tile map legends, and the keys of clip
// tracks that swap sprites.
void CollectSprites(const nlohmann::json& json, std::set<std::string>& names) {
    if (json.is_object()) {
        if (auto sprite = json.find("sprite"); sprite != json.end() && sprite->is_string())
            names.insert(sprite->get<std::string>());
        if (auto legend = json.find("legend"); legend != json.end() && legend->is_object())
            for (const auto& [symbol, name] : legend->items())
                names.insert(name.get<std::string>());
        if (json.value("property", "") == "sprite" && json.contains("keys"))
            for (const auto& key : json["keys"])
                names.insert(key.at(1).get<std::string>());
    }
    if (json.is_structured())
        for (const auto& child : json)
            CollectSprites(child, names);
}

TEST(ShippedContent, EveryFileLoads) {
    SoundLibrary sounds; // the registry's entries name sounds, found as the game finds them
    sounds.LoadFolder(kContent / "sounds");
    Audio::Install(nullptr, &sounds);
    ContentLibrary library(kContent);
    EXPECT_EQ(ValidateAll(library), std::vector<std::string>{});
    Audio::Install(nullptr, nullptr);
}

TEST(ShippedContent, EverySpriteNamedIsThere) {
    for (const char* folder : {"levels", "prefabs", "scenes", "clips"}) {
        for (const auto& entry : fs::directory_iterator(kContent / folder)) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream in(entry.path());
            std::set<std::string> names;
            CollectSprites(nlohmann::json::parse(in), names);
            for (const std::string& name : names)
                EXPECT_TRUE(fs::exists(kContent / "sprites" / (name + ".svg")) ||
                            fs::exists(kContent / "sprites" / (name + ".png")))
                    << entry.path().filename().string() << " names sprite \"" << name
                    << "\", which content/sprites does not hold";
        }
    }
}

} // namespace
} // namespace gp
