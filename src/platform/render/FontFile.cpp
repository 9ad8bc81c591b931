/*
 * Locates the font by asking fontconfig first and then trying one fixed path. An empty path from
 * FontconfigFile means no usable answer, whatever the cause, and sends FindFontFile on to the
 * fixed path; only when that fails as well is the error text written.
 */
#include "platform/render/FontFile.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <memory>

namespace gp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kDebianPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

#ifdef __EMSCRIPTEN__
// The browser build packs the font at its Debian path and has no fontconfig.
fs::path FontconfigFile() {
    return {};
}
#else
constexpr const char* kPattern = "DejaVu Sans:bold";

// Makes a fontconfig destroy function part of the deleter's type, so the smart pointers below
// release their objects on every return path.
template <class T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Config = std::unique_ptr<FcConfig, Freer<FcConfig, FcConfigDestroy>>;
using Pattern = std::unique_ptr<FcPattern, Freer<FcPattern, FcPatternDestroy>>;

// Fontconfig always answers with its best substitute; only the family itself will do, since
// the labels' sizes are fitted to its metrics.
fs::path FontconfigFile() {
    const Config config(FcInitLoadConfigAndFonts());
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kPattern)));
    if (!config || !pattern)
        return {};
    // Both substitutions have to come before the match: they apply the configuration's rules and
    // fill in defaults that FcFontMatch expects in the pattern.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
    // Both strings belong to the match and die with it, so the path returned below is a copy.
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(family)) != kFamily)
        return {};
    return fs::path(reinterpret_cast<const char*>(file));
}
#endif

} // namespace

fs::path FindFontFile(std::string& error) {
    // Passing an error code makes is_regular_file answer false instead of throwing, for instance
    // on an unreadable directory.
    std::error_code ignored;
    if (fs::path file = FontconfigFile(); !file.empty() && fs::is_regular_file(file, ignored))
        return file;
    if (fs::is_regular_file(kDebianPath, ignored))
        return kDebianPath;
    error = std::string("the font ") + kFamily +
            " Bold is missing: fontconfig does not know it and " + kDebianPath +
            " does not exist (install the Debian package fonts-dejavu-core)";
    return {};
}

} // namespace gp
