// Any text as level 1 of the game scene, played for a few frames: a bad level must end in one
// error naming the file (and a stand-in level), never in a crash, an abort or a hang.

#include "app/GameContent.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/render/SpriteLibrary.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Past the level flow's first load and the play controller's set-up (1.1 s), so Santa, the kid
// and the pins are looked up and the elements start to fall.
constexpr int kFrames = 75;

// A content folder holding the game's scenes and prefabs, and level 1 as the input gives it.
struct Content {
    fs::path game = gp::GameContentFolder();
    fs::path root;
    Content() {
        std::string pattern = (fs::temp_directory_path() / "giftpin-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = fs::path(pattern) / "content";
        fs::create_directories(root / "levels");
        fs::copy(game / "scenes", root / "scenes", fs::copy_options::recursive);
        fs::copy(game / "prefabs", root / "prefabs", fs::copy_options::recursive);
    }
};

struct Shared {
    Content content;
    gp::SoundLibrary sounds;
    std::unique_ptr<gp::AudioDevice> audio = gp::AudioDevice::Open(true);
    Shared() {
        gp::ClipLibrary::SetDefaultDirectory(content.game / "clips");
        gp::SpriteLibrary::SetDirectory(content.game / "sprites");
        sounds.LoadFolder(content.game / "sounds");
        gp::Audio::Install(audio.get(), &sounds);
    }
};

Shared& Once() {
    static Shared shared;
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Shared& shared = Once();
    std::ofstream(shared.content.root / "levels" / "level1.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A fresh library reads the level anew; the prefabs and the scene come with it.
    gp::ContentLibrary library(shared.content.root, shared.content.game);
    gp::ContentLibrary::SetActive(&library);
    {
        gp::Engine engine(1);
        gp::Prefs prefs(shared.content.root.parent_path() / "prefs");
        prefs.SetInt("LastLevel", 1);
        engine.SetPrefs(&prefs);
        gp::InstallSceneFactory(engine, library);
        engine.AddSystem(*shared.audio);
        engine.LoadSceneNow("GamePlay");
        engine.RunFrames(kFrames);
        engine.RemoveSystem(*shared.audio);
    }
    gp::ContentLibrary::SetActive(nullptr);
    return 0;
}
