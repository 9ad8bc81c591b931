/*
 * Loads sprite files by name and keeps their bytes in one table for the whole process. Find looks
 * in the table first, and on a miss reads the file and, for an SVG, derives its aspect and
 * roundness from the root tag. SetDirectory empties the table, so it belongs before the lookups
 * that depend on it.
 */
#include "platform/render/SpriteLibrary.h"

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace gp {

namespace {
struct LibraryState {
    std::filesystem::path directory; // set by the program: its content's sprites/
    // An empty optional records a name with no file, so it is not searched for on disk again.
    std::map<std::string, std::optional<SpriteLibrary::Source>> sources;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The root element's opening tag, or empty when there is none.
std::string RootTag(const std::string& svg) {
    const size_t start = svg.find("<svg");
    if (start == std::string::npos)
        return {};
    // If the tag is never closed, the rest of the text is taken.
    return svg.substr(start, svg.find('>', start) - start);
}

std::optional<float> Attribute(const std::string& tag, const char* name) {
    // The leading space keeps "width" from matching inside "stroke-width"; a unit after the number
    // is ignored, so "24px" gives 24.
    const std::regex pattern(std::string("\\s") + name + "\\s*=\\s*\"([0-9.]+)");
    std::smatch match;
    if (!std::regex_search(tag, match, pattern))
        return std::nullopt;
    return std::stof(match[1].str());
}
} // namespace

void SpriteLibrary::SetDirectory(std::filesystem::path directory) {
    State().directory = std::move(directory);
    // This frees every source, so pointers returned by Find earlier must not be used afterwards.
    State().sources.clear();
}

const std::filesystem::path& SpriteLibrary::Directory() {
    return State().directory;
}

const SpriteLibrary::Source* SpriteLibrary::Find(const std::string& name) {
    auto& sources = State().sources;
    auto found = sources.find(name);
    if (found == sources.end()) {
        std::optional<Source> source;
        // An SVG wins over a PNG of the same name. A PNG keeps aspect 0 and is not round.
        if (auto svg = ReadFile(Directory() / (name + ".svg"))) {
            source = Source{std::move(*svg), true, 0.0f, false};
            source->aspect = SvgAspect(source->bytes);
            source->round = SvgRound(source->bytes);
        } else if (auto png = ReadFile(Directory() / (name + ".png"))) {
            source = Source{std::move(*png), false, 0.0f, false};
        }
        found = sources.emplace(name, std::move(source)).first;
    }
    // Map entries do not move when others are added, so the pointer holds until SetDirectory is
    // called.
    return found->second ? &*found->second : nullptr;
}

float SpriteLibrary::SvgAspect(const std::string& svg) {
    const std::string tag = RootTag(svg);
    if (tag.empty())
        return 0.0f;
    std::smatch match;
    static const std::regex viewBox(
        "viewBox\\s*=\\s*\"\\s*[-0-9.]+[\\s,]+[-0-9.]+[\\s,]+([0-9.]+)[\\s,]+([0-9.]+)");
    // The viewBox takes precedence over width and height: "0 0 200 100" gives 2. A zero height
    // gives 0, the same result as no known aspect.
    if (std::regex_search(tag, match, viewBox)) {
        const float w = std::stof(match[1].str()), h = std::stof(match[2].str());
        return h > 0.0f ? w / h : 0.0f;
    }
    const auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
    return w && h && *h > 0.0f ? *w / *h : 0.0f;
}

bool SpriteLibrary::SvgRound(const std::string& svg) {
    static const std::regex round("\\sdata-symmetry\\s*=\\s*\"round\"");
    return std::regex_search(RootTag(svg), round);
}

} // namespace gp
