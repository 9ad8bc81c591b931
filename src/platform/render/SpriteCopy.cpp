/*
 * Compares and replays stored sprite copies. SameAs decides whether two copies would put the same
 * pixels in the same place, and Draw carries one out.
 */
#include "platform/render/SpriteCopy.h"

namespace gp {

namespace {
bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool Same(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool Same(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

bool SpriteCopy::SameAs(const SpriteCopy& other) const {
    // The serial stands in for the texture pointer, because a new texture can reuse a freed one's
    // address.
    return serial == other.serial && Same(source, other.source) && Same(target, other.target) &&
           degrees == other.degrees && flip == other.flip && turning == other.turning &&
           Same(mod, other.mod) && blend == other.blend;
}

void SpriteCopy::Draw(SDL_Renderer* sdl) const {
    // These settings live on the texture, which several copies may share, so each draw sets them
    // all again.
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_SetTextureBlendMode(texture, blend);
    if (turning)
        SDL_RenderCopyExF(sdl, texture, &source, &target, degrees, nullptr, flip);
    else
        SDL_RenderCopyF(sdl, texture, &source, &target);
}

} // namespace gp
