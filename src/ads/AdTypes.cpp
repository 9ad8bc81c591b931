/*
 * Maps the ad enums to fixed names for traces and messages; the strings are literals, so callers
 * never free them.
 */
#include "ads/AdTypes.h"

namespace gp {

const char* AdPositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    case AdPosition::Center:
        return "center";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; with no default
    // case, compilers can warn about a forgotten enumerator.
    return "bottom";
}

const char* ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "failed";
    case ShowResult::Skipped:
        return "skipped";
    case ShowResult::Finished:
        return "finished";
    }
    return "unknown";
}

} // namespace gp
