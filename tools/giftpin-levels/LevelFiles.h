#pragma once

#include <filesystem>
#include <vector>

namespace gp {

/// The numbers of the level files (levelN.json) in the content's levels folder, in order.
std::vector<int> ShippedLevels(const std::filesystem::path& content);

/// The cores this process may run on, which a CI runner or taskset may hold below the machine's.
int UsableCores();

} // namespace gp
