// Tests and benchmarks read the game's own clips and sprites unless a fixture sets its own, as
// the game does once it has found its content folder.

#include "platform/anim/ClipLibrary.h"
#include "platform/render/SpriteLibrary.h"

namespace {

const bool g_gameContent = [] {
    const std::filesystem::path content = GIFTPIN_CONTENT_DIR;
    gp::ClipLibrary::SetDefaultDirectory(content / "clips");
    gp::SpriteLibrary::SetDirectory(content / "sprites");
    return true;
}();

} // namespace
