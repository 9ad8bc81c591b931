#pragma once

#include "platform/core/Math.h"

#include <string>
#include <string_view>

namespace gp {

/// How one kind of liquid looks once its blobs merge into a body.
struct LiquidKind {
    std::string_view name;
    Color body;      ///< the body's colour and opacity
    Color deep;      ///< mixed into the body by a slowly moving pattern
    Color rim;       ///< the edge of the body
    Color highlight; ///< the shine just under the top surface
    Color glow;      ///< a halo around the body; alpha 0 for none
    float reach;     ///< how far one blob's field reaches, in blob radii: more merges more
    float flow;      ///< speed of the inner pattern (0: still)
    float veins;     ///< how bright the pattern's thin hot veins show (0: none)
};

/// The kind with that name, nullptr if there is none.
const LiquidKind* FindLiquidKind(std::string_view name);
/// "one of "lava", "water"", for error messages.
std::string LiquidKindsExpected();

} // namespace gp
