#pragma once

#include <filesystem>
#include <string>

namespace gp {

/// The font file text is drawn with: DejaVu Sans Bold, as fontconfig finds it, else at the path
/// where the Debian package fonts-dejavu-core installs it. Empty, with `error` naming what is
/// missing and where it was looked for, when neither has it.
std::filesystem::path FindFontFile(std::string& error);

} // namespace gp
