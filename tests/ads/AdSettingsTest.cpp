/*
 * Checks how ad settings are loaded and validated, using the game's own settings.json as the valid
 * starting point. One test loads the content folder whole; the others parse the same file into
 * memory, spoil one value and hand the result to AdSettings::FromJson, so the error can only come
 * from that change. Errors are compared as complete text, including the file label passed in by
 * the caller.
 */
#include "ads/AdSettings.h"

#include "platform/core/ContentError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace gp {
namespace {

nlohmann::json ShippedFile() {
    std::ifstream in(std::string(GIFTPIN_CONTENT_DIR) + "/settings.json");
    return nlohmann::json::parse(in);
}

TEST(AdSettingsTest, TheShippedSettingsGiveEveryIdentifierAndBothPlacements) {
    const AdSettings settings = AdSettings::Load(GIFTPIN_CONTENT_DIR);
    EXPECT_FALSE(settings.enableTestMode);
    for (const std::string* id :
         {&settings.appId, &settings.bannerId, &settings.interstitialId, &settings.rewardedVideoId,
          &settings.testBannerId, &settings.testInterstitialId, &settings.gameId})
        EXPECT_FALSE(id->empty());
    EXPECT_NE(settings.bannerId, settings.testBannerId);
    EXPECT_EQ(settings.local.placements.count("video"), 1u);
    EXPECT_EQ(settings.local.placements.count("rewardedVideo"), 1u);
    EXPECT_EQ(settings.local.banner.loadSeconds, 0.5);
}

struct BadCase {
    const char* pointer; ///< JSON pointer of the value to change
    nlohmann::json value;
    const char* message;
};

TEST(AdSettingsTest, ABadSettingNamesItselfAndWhatWasExpected) {
    const std::string file = "content/settings.json: ";
    const BadCase cases[] = {
        {"/ads/bannerNetwork/appId", 7, "\"ads.bannerNetwork.appId\" is 7; expected a string"},
        {"/ads/videoNetwork/gameId", "12a4",
         "\"ads.videoNetwork.gameId\" is \"12a4\"; expected a string of decimal digits, or null"},
        {"/ads/local/banner/fill", 2.0,
         "\"ads.local.banner.fill\" is 2.0; expected a share from 0 to 1"},
        {"/ads/local/placements/video/loadSeconds", -1,
         "\"ads.local.placements.video.loadSeconds\" is -1; expected seconds from 0 to 3600"},
        {"/ads/enableTestMode", "yes", "\"ads.enableTestMode\" is \"yes\"; expected true or false"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Parsed afresh for each case: a bad value left over from an earlier case could be
        // reported in place of this one.
        nlohmann::json json = ShippedFile();
        json[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            AdSettings::FromJson(json, "content/settings.json");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            // The right side is a std::string, so characters are compared, not pointers.
            EXPECT_EQ(e.what(), file + c.message);
        }
    }
}

TEST(AdSettingsTest, AMissingSettingIsNamedAndANullGameIdIsEmpty) {
    nlohmann::json json = ShippedFile();
    json["ads"]["videoNetwork"]["gameId"] = nullptr;
    EXPECT_EQ(AdSettings::FromJson(json, "s.json").gameId, "");
    // The null game id set above stays in the document; it was just accepted, so the erased key is
    // the one error left.
    json["ads"]["bannerNetwork"].erase("testInterstitialId");
    EXPECT_THROW(
        {
            try {
                AdSettings::FromJson(json, "s.json");
            } catch (const ContentError& e) {
                EXPECT_STREQ(e.what(),
                             "s.json: \"ads.bannerNetwork.testInterstitialId\" is missing");
                // Thrown again so that EXPECT_THROW sees it; the inner catch is there just to read
                // the text.
                throw;
            }
        },
        ContentError);
}

} // namespace
} // namespace gp
