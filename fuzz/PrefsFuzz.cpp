// Any bytes as a stored preferences file: the store loads its values, or moves the file aside
// with one warning and starts from defaults; it never crashes or stops.

#include "platform/core/Prefs.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "giftpin-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = Folder();
    std::ofstream(folder / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        const gp::Prefs prefs(folder);
        // The keys the game reads; any value is fine, the read must not fail.
        for (const char* key : {"LastLevel", "LastLevel_R", "FirstTime", "SoundSetting"})
            static_cast<void>(prefs.GetInt(key, 1));
    }
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path(), ignored);
    return 0;
}
