#pragma once

#include <filesystem>

namespace gp {

/// The game's own content folder: share/giftpin of the installation the running program belongs
/// to (found from the program's folder), else content/ of the source tree it was built from, for
/// a developer build; the first that holds the game's scenes. Throws ContentError naming every
/// place looked at when neither does.
std::filesystem::path GameContentFolder();

} // namespace gp
