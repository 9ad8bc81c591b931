#pragma once

#include <string>
#include <vector>

namespace gp {

/// `giftpin-levels hints [--check] [-j JOBS] [--content DIR]`: plays every order of every
/// level's pins and writes the winning ones to hints.json in the content folder, where the
/// level's hint control reads them. With --check it writes nothing and fails, naming the
/// levels, when the file is not what it would write. Returns the exit status.
int Hints(const std::vector<std::string>& args);

} // namespace gp
