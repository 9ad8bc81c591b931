/*
 * Records the sprites that open a frame as a flat list of copies, compares it with the list of the
 * frame before, and renders a leading run that keeps matching into a texture. From then on a frame
 * copies that texture and draws just the copies after it. `m_now` and `m_last` carry the two
 * records, so Record has to run before Unchanged or Hold; `m_held` says how many leading items the
 * texture stands in for.
 */
#include "platform/render/StillBackground.h"

#include "platform/render/DrawList.h"
#include "platform/render/RenderContext.h"
#include "platform/render/WorldRenderer.h"

#include <algorithm>

namespace gp {

namespace {
// Items that drew alike this many frames running are held: a sprite that changes now and then
// would otherwise cost a new picture each time it does.
constexpr int kSteadyFrames = 3;
// A run of fewer copies than this costs no more drawn than the picture's own copy.
constexpr size_t kFewestCopies = 2;
} // namespace

StillBackground::~StillBackground() {
    if (m_picture)
        SDL_DestroyTexture(m_picture);
}

size_t StillBackground::Draw(RenderContext& context, const std::vector<DrawItem>& items,
                             Color background) {
    // The swap keeps the last frame's record for the comparison and hands the older buffers to
    // Record, which clears and refills them.
    std::swap(m_now, m_last);
    Record(context, items, background);
    const size_t same = Unchanged();
    // One changed item inside the held run makes the whole picture stale, but the texture stays
    // allocated so that Hold can draw into it again.
    if (m_held > same)
        m_held = 0;
    // `same > 0` has to come before the index `same - 1`. With ends {1, 5} and nothing held, one
    // matching item is a single copy and does not count; two matching items make five copies and
    // do.
    const bool more = same > m_held && same > 0 && m_now.ends[same - 1] >= kFewestCopies;
    m_steady = more ? m_steady + 1 : 0;
    if (m_steady >= kSteadyFrames && !m_unable) {
        m_steady = 0;
        Hold(same);
    }
    if (m_held) {
        SDL_SetTextureBlendMode(m_picture, SDL_BLENDMODE_NONE);
        const SDL_Rect whole{0, 0, m_now.viewport.w, m_now.viewport.h};
        SDL_RenderCopy(m_sdl, m_picture, nullptr, &whole);
    } else {
        Fill();
    }
    // `ends` holds running totals: with ends {1, 5, 9} and two items held, drawing resumes at copy
    // 5.
    const size_t from = m_held ? m_now.ends[m_held - 1] : 0;
    for (size_t i = from; i < m_now.copies.size(); ++i)
        m_now.copies[i].Draw(m_sdl);
    return m_now.ends.size();
}

void StillBackground::Record(RenderContext& context, const std::vector<DrawItem>& items,
                             Color background) {
    m_now.copies.clear();
    m_now.ends.clear();
    m_now.viewport = context.viewport;
    m_now.background = {ToByte(background.r), ToByte(background.g), ToByte(background.b), 255};
    m_now.filled =
        items.empty() || !items.front().renderer || !items.front().renderer->CoversView(context);
    context.recording = &m_now.copies;
    for (const DrawItem& item : items) {
        // Stopping at the first other renderer keeps the drawing order, as sprites after it have
        // to land on top of it.
        if (!item.renderer || !item.renderer->DrawsOnlySprites())
            break;
        item.renderer->Draw(context);
        m_now.ends.push_back(m_now.copies.size());
    }
    context.recording = nullptr;
}

size_t StillBackground::Unchanged() const {
    const SDL_Rect& a = m_now.viewport;
    const SDL_Rect& b = m_last.viewport;
    const SDL_Color& c = m_now.background;
    const SDL_Color& d = m_last.background;
    if (a.w != b.w || a.h != b.h || m_now.filled != m_last.filled || c.r != d.r || c.g != d.g ||
        c.b != d.b)
        return 0;
    const size_t items = std::min(m_now.ends.size(), m_last.ends.size());
    for (size_t i = 0; i < items; ++i) {
        const size_t from = i ? m_now.ends[i - 1] : 0;
        // Equal ends are checked before the copies, so that index k also lies inside the last
        // frame's list.
        if (m_now.ends[i] != m_last.ends[i])
            return i;
        for (size_t k = from; k < m_now.ends[i]; ++k)
            if (!m_now.copies[k].SameAs(m_last.copies[k]))
                return i;
    }
    return items;
}

void StillBackground::Hold(size_t count) {
    const int w = m_now.viewport.w, h = m_now.viewport.h;
    int heldW = 0, heldH = 0;
    if (m_picture && (SDL_QueryTexture(m_picture, nullptr, nullptr, &heldW, &heldH) != 0 ||
                      heldW != w || heldH != h)) {
        SDL_DestroyTexture(m_picture);
        m_picture = nullptr;
        m_held = 0;
    }
    if (!m_picture) {
        m_picture =
            SDL_CreateTexture(m_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // A renderer that cannot draw into a texture draws the opening whole in every frame:
        // the same picture, only dearer, so nothing is said of it.
        m_unable = !m_picture;
        if (m_unable)
            return;
    }
    SDL_Texture* frame = SDL_GetRenderTarget(m_sdl);
    SDL_SetRenderTarget(m_sdl, m_picture);
    Fill();
    for (size_t i = 0; i < m_now.ends[count - 1]; ++i)
        m_now.copies[i].Draw(m_sdl);
    SDL_SetRenderTarget(m_sdl, frame);
    // Switching targets can change the viewport, so it is set again for the copies still to come
    // in this frame.
    SDL_RenderSetViewport(m_sdl, &m_now.viewport);
    m_held = count;
}

void StillBackground::Fill() const {
    if (!m_now.filled)
        return;
    const SDL_Color& c = m_now.background;
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_sdl, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(m_sdl, nullptr);
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
}

} // namespace gp
