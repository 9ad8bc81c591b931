/*
 * Checks which addresses the game agrees to open in a browser and what it does with the rest. An
 * address is first judged by its text alone; one that passes goes to an opener, which a test can
 * replace, and one that fails is logged as a warning. The log is read through a game world that
 * each of those tests creates first.
 */
#include "platform/services/Browser.h"

#include "../../scenario/GameTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gp {
namespace {

TEST(Browser, AcceptsOnlyHttpAndHttpsAddressesWithAHost) {
    struct Case {
        const char* address;
        bool accepted;
    };
    // The scheme may be in any case and a numeric port is fine. A missing host, a user name before
    // the host, a port in letters, and spaces, quotes, line breaks or shell characters anywhere
    // each lead to refusal.
    const Case cases[] = {
        {"https://giftpin.example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org:8443/a?b=c#d", true},
        {"https://play.google.com/store/apps/details?id=org.giftpin.game", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"https://exa mple.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://example.org/$(reboot)|x", false},
        {"https://user@evil.org", false},
        {"https://example.org:port/", false},
        {"https://example.org\n/x", false},
        {" https://example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Browser::IsWebAddress(c.address), c.accepted) << '"' << c.address << '"';
}

TEST(Browser, RefusesABadAddressWithAWarningAndNeverOpensIt) {
    test::GameWorld world;
    std::vector<std::string> opened;
    Browser::SetOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    EXPECT_FALSE(Browser::Open(""));
    EXPECT_FALSE(Browser::Open("file:///etc/passwd"));
    EXPECT_TRUE(Browser::Open("https://example.org/"));
    // The opener is shared by the process and this one refers to a local list, so it must be taken
    // out before the test ends. The next test also needs the default back.
    Browser::SetOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    const auto warnings = world.Logs("warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Browser: refused an empty address");
    EXPECT_NE(warnings[1].find("file:///etc/passwd"), std::string::npos);
}

TEST(Browser, WithoutAWindowTheSystemOpenerOnlyLogsTheAddress) {
    test::GameWorld world;
    // The result is still true, since the address itself was accepted even though nothing was
    // opened.
    EXPECT_TRUE(Browser::Open("https://example.org/"));
    EXPECT_EQ(world.Logs("info"),
              std::vector<std::string>{"Browser: no window, not opening https://example.org/"});
}

} // namespace
} // namespace gp
