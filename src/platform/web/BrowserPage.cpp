#include "platform/web/BrowserPage.h"

#include <emscripten.h>

namespace gp {

namespace {

// Each calls into page.js, which owns the page's elements and the storage.
EM_JS(void, PageNotice, (const char* line), { Module.giftpinPage.notice(UTF8ToString(line)); });
EM_JS(void, PagePersist, (), { Module.giftpinPage.persist(); });
EM_JS(int, PageShare, (const char* text), { return Module.giftpinPage.share(UTF8ToString(text)); });

} // namespace

void BrowserPage::Notice(const std::string& line) {
    PageNotice(line.c_str());
}

void BrowserPage::PersistStorage() {
    PagePersist();
}

bool BrowserPage::Share(const std::string& text) {
    return PageShare(text.c_str()) != 0;
}

} // namespace gp
