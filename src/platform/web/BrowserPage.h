#pragma once

#include <string>

namespace gp {

/// The web page around the browser build (page.js): its line of notices, the storage that keeps
/// the progress, and the share sheet. Built only for the browser.
class BrowserPage {
public:
    /// Shows one line to the player for a few seconds, over the top of the game.
    static void Notice(const std::string& line);
    /// Writes the data folder back to the browser's storage (IndexedDB), in one transaction,
    /// after the folder changed; a write already under way is followed by one more.
    static void PersistStorage();
    /// Hands the text to the browser's share sheet where there is one, else copies it to the
    /// clipboard. Returns true when the share sheet took it.
    static bool Share(const std::string& text);
};

} // namespace gp
