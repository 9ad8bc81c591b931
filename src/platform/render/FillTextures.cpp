/*
 * Keeps one texture for each size and colour, made on the first request and handed out again after
 * that. Get marks an entry as used and EndFrame clears the mark or drops the entry, so EndFrame
 * has to run once per frame, after the drawing.
 */
#include "platform/render/FillTextures.h"

#include <iterator>

namespace gp {

FillTextures::~FillTextures() {
    for (auto& [key, entry] : m_entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
}

SDL_Texture* FillTextures::Get(int width, int height, SDL_Color colour) {
    // Alpha is not part of the key: colours that differ only in alpha share a texture.
    const Key key{width, height, colour.r, colour.g, colour.b};
    if (auto found = m_entries.find(key); found != m_entries.end()) {
        found->second.used = true;
        return found->second.texture;
    }
    // Colour bits laid out as in the frame and no alpha: SDL blends it with the texture's alpha
    // alone, a few pixels at a time.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Texture* texture = nullptr;
    if (surface) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
    }
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A failure is stored as null too, so it is not tried again while the same box is requested
    // every frame.
    m_entries.emplace(key, Entry{texture, true});
    return texture;
}

void FillTextures::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (it->second.texture)
            SDL_DestroyTexture(it->second.texture);
        it = m_entries.erase(it);
    }
}

} // namespace gp
