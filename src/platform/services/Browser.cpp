/*
 * Checks a web address and hands an accepted one to an opener that can be replaced. Open asks
 * IsWebAddress, which tests the characters, then the scheme, then the host and port, and stops at
 * the first failure. What passes goes to the function held by CurrentOpener, which is SystemOpen
 * until SetOpener changes it.
 */
#include "platform/services/Browser.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <cctype>

namespace gp {

namespace {

bool SystemOpen(const std::string& address) {
    // No window means no desktop to show a browser on; say what would have opened.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log::Info("Browser: no window, not opening " + address);
        // Counts as opened, so a run without a window does not report a failure to the caller.
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning("Browser: could not open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// Returns a reference to the one stored opener, so that SetOpener can assign through it.
Browser::Opener& CurrentOpener() {
    static Browser::Opener opener = SystemOpen;
    return opener;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Letters, digits and the marks RFC 3986 allows in an address (percent escapes included).
bool IsUrlCharacter(char c) {
    // The character functions are undefined for negative values, which a plain char may hold.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || !std::isgraph(u))
        return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

bool IsHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// A host name, optionally followed by ":" and a port of digits.
bool IsHost(std::string_view authority) {
    const size_t colon = authority.find(':');
    // Without a colon the position is npos and the host is the whole text.
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : host)
        if (!IsHostCharacter(c))
            return false;
    if (colon == std::string_view::npos)
        return true;
    const std::string_view port = authority.substr(colon + 1);
    // A colon must be followed by one to five digits: "host:8080" passes, "host:" does not.
    if (port.empty() || port.size() > 5)
        return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

bool Browser::IsWebAddress(std::string_view address) {
    for (char c : address)
        if (!IsUrlCharacter(c))
            return false;
    std::string_view rest;
    if (StartsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    // The host part ends at the first path, query or fragment mark, or at the end of the text:
    // "host:8080/a?b" leaves "host:8080".
    return IsHost(rest.substr(0, rest.find_first_of("/?#")));
}

bool Browser::Open(const std::string& address) {
    if (!IsWebAddress(address)) {
        Log::Warning(address.empty() ? std::string("Browser: refused an empty address")
                                     : "Browser: refused \"" + address +
                                           "\": expected an http or https address with a host");
        return false;
    }
    return CurrentOpener()(address);
}

void Browser::SetOpener(Opener opener) {
    // Calling an empty std::function throws, so the system opener is stored in its place.
    CurrentOpener() = opener ? std::move(opener) : Opener(SystemOpen);
}

} // namespace gp
