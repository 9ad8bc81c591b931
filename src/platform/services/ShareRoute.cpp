/*
 * Keeps the share route in use and provides the desktop one, which follows the call sequence with
 * two flags and a text. FindClasses resets them, NewIntent and CreateChooser each set a flag,
 * PutExtra stores the text and StartActivity delivers it.
 */
#include "platform/services/ShareRoute.h"

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

#include <SDL.h>

#include <stdexcept>

namespace gp {

namespace {

ShareRoute*& Installed() {
    static ShareRoute* route = nullptr;
    return route;
}

// Enforces the order of calls: SetType before NewIntent throws "share: setType needs an intent
// first".
void Require(bool ready, const char* step, const char* needs) {
    if (!ready)
        throw std::logic_error(std::string("share: ") + step + " needs " + needs + " first");
}

} // namespace

ShareRoute& ShareRoute::Active() {
    static ClipboardShareRoute desktop;
    return Installed() ? *Installed() : desktop;
}

// Only the pointer is kept, so the caller must keep the route alive until another is installed.
void ShareRoute::Install(ShareRoute* route) {
    Installed() = route;
}

void ClipboardShareRoute::FindClasses(const std::string&, const std::string&) {
    m_intent = false;
    m_chooser = false;
    m_text.clear();
}

void ClipboardShareRoute::NewIntent() {
    m_intent = true;
}

void ClipboardShareRoute::SetAction(const std::string&) {
    Require(m_intent, "setAction", "an intent");
}

void ClipboardShareRoute::PutExtra(const std::string&, const std::string& value) {
    Require(m_intent, "putExtra", "an intent");
    // The key is not kept, so a later extra replaces an earlier one.
    m_text = value;
}

void ClipboardShareRoute::SetType(const std::string&) {
    Require(m_intent, "setType", "an intent");
}

void ClipboardShareRoute::ReadCurrentActivity(const std::string&) {}

void ClipboardShareRoute::CreateChooser(const std::string&) {
    Require(m_intent, "createChooser", "an intent");
    m_chooser = true;
}

void ClipboardShareRoute::StartActivity() {
    Require(m_chooser, "startActivity", "a chooser");
    // Set before delivery, so Shared() gives this text even if the clipboard then fails.
    m_shared = m_text;
#ifdef __EMSCRIPTEN__
    if (BrowserPage::Share(m_shared)) {
        Log::Info("Share: handed " + m_shared + " to the share sheet");
        return;
    }
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(m_shared.c_str()) != 0)
        throw std::runtime_error(std::string("share: no clipboard: ") + SDL_GetError());
    Log::Info("Share: copied " + m_shared + " to the clipboard");
}

} // namespace gp
