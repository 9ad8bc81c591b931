#include "app/GameContent.h"

#include "platform/core/ContentError.h"
#include "platform/services/ProgramFolder.h"

#include <string>
#include <vector>

namespace gp {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Candidates() {
    std::vector<fs::path> candidates;
    // The build says where its installed data sits relative to its installed programs, so a
    // package, /usr/local and a DESTDIR tree all find their own.
    if (const fs::path programs = ProgramFolder(); !programs.empty())
        candidates.push_back((programs / GIFTPIN_INSTALLED_CONTENT).lexically_normal());
    candidates.emplace_back(GIFTPIN_SOURCE_CONTENT);
    return candidates;
}

} // namespace

fs::path GameContentFolder() {
    std::string looked;
    for (const fs::path& candidate : Candidates()) {
        std::error_code error;
        if (fs::is_directory(candidate / "scenes", error))
            return candidate;
        looked += (looked.empty() ? "" : ", ") + candidate.string();
    }
    throw ContentError("the game's content is missing: no scenes/ folder in " + looked +
                       " (reinstall the game, or name a content folder with --content DIR)");
}

} // namespace gp
