#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gp {

/// Opens web addresses in the system's browser. Only http and https addresses with a host are
/// opened; anything else is refused with a log message. The address goes to SDL_OpenURL, never
/// through a shell. Without a window (headless runs, tests) nothing is launched: the address is
/// logged instead.
class Browser {
public:
    /// What actually opens an accepted address; returns whether it did.
    using Opener = std::function<bool(const std::string& address)>;

    /// Whether the address is an http or https address with a host and only URL characters.
    static bool IsWebAddress(std::string_view address);
    /// Opens the address; returns false, after a log message, when it was refused or failed.
    static bool Open(const std::string& address);
    /// Replaces the opener (tests); an empty one restores the system's.
    static void SetOpener(Opener opener);
};

} // namespace gp
