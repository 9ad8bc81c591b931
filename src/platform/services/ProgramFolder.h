#pragma once

#include <filesystem>

namespace gp {

/// The folder that holds the running program's executable, as the system reports it; empty when
/// it cannot tell. An installed program finds its data from here.
std::filesystem::path ProgramFolder();

} // namespace gp
