#pragma once

#include <filesystem>
#include <string>

namespace gp {

/// Where sprites come from: "name" is <directory>/name.svg (or name.png). The file's bytes
/// are read once and kept; renderers rasterise them at the sizes they draw.
class SpriteLibrary {
public:
    /// One sprite file as read from disk.
    struct Source {
        std::string bytes;
        bool svg = false;
        /// Width over height from the SVG's viewBox (or size); 0 when the file does not say.
        float aspect = 0.0f;
        /// The picture looks the same turned to any angle (a disc, a round glow), so it is drawn
        /// upright whatever its object's rotation: an SVG whose root says data-symmetry="round".
        bool round = false;
    };

    /// Reads sprites from the folder from now on (the game's sprites/, or a test's); forgets
    /// what was read. No sprite is found before the first call.
    static void SetDirectory(std::filesystem::path directory);
    static const std::filesystem::path& Directory();
    /// The sprite's file, read on first use; nullptr when there is no such sprite.
    static const Source* Find(const std::string& name);
    /// Width over height written in an SVG's root element (viewBox, else width and height).
    static float SvgAspect(const std::string& svg);
    /// Whether an SVG's root element says data-symmetry="round".
    static bool SvgRound(const std::string& svg);
};

} // namespace gp
