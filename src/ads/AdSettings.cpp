/*
 * Turns content/settings.json into an AdSettings and refuses a bad file with a ContentError. Load
 * reads and parses the text, then FromJson walks the tree with a SettingsReader for each nested
 * object, so a message can give the full dotted path of the bad value. Every setting read here is
 * required: none falls back to the defaults in the structs, and the first bad one ends the read.
 */
#include "ads/AdSettings.h"

#include "platform/core/ContentError.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace gp {

namespace {

// Reads one object of the settings file, naming each setting by its dotted path.
class SettingsReader {
public:
    // An empty path marks the root, so its child is named "ads" and not ".ads"; deeper readers add
    // to it, as in "ads.local.banner". Checking the type here lets Required search the object
    // without testing it again.
    SettingsReader(const nlohmann::json& object, std::string fileName, std::string path)
        : m_object(object), m_file(std::move(fileName)), m_path(std::move(path)) {
        if (!m_object.is_object())
            Fail(m_path.empty() ? "(the whole file)" : m_path, m_object, "an object");
    }

    SettingsReader Object(const std::string& key) const {
        return SettingsReader(Required(key), m_file, Path(key));
    }
    std::string String(const std::string& key) const {
        const nlohmann::json& value = Required(key);
        if (!value.is_string())
            Fail(Path(key), value, "a string");
        return value.get<std::string>();
    }
    /// A string of decimal digits, or null or "" for none.
    std::string Digits(const std::string& key) const {
        // A missing key still throws; only a null that is present counts as none. Null is tested
        // first because it would fail the string test below.
        const nlohmann::json& value = Required(key);
        if (value.is_null())
            return "";
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (!value.is_string() || !std::all_of(value.get_ref<const std::string&>().begin(),
                                               value.get_ref<const std::string&>().end(), isDigit))
            Fail(Path(key), value, "a string of decimal digits, or null");
        return value.get<std::string>();
    }
    bool Bool(const std::string& key) const {
        const nlohmann::json& value = Required(key);
        if (!value.is_boolean())
            Fail(Path(key), value, "true or false");
        return value.get<bool>();
    }
    // Both bounds are allowed, and whole numbers pass too. With 0 to 3600, 3600 is accepted, while
    // 3600.5 fails with the path, the value found and the expected text.
    double Number(const std::string& key, double low, double high, const char* expected) const {
        const nlohmann::json& value = Required(key);
        if (!value.is_number() || value.get<double>() < low || value.get<double>() > high)
            Fail(Path(key), value, expected);
        return value.get<double>();
    }
    const nlohmann::json& Json() const { return m_object; }
    std::string Path(const std::string& key) const {
        return m_path.empty() ? key : m_path + "." + key;
    }

    [[noreturn]] void Fail(const std::string& path, const nlohmann::json& found,
                           const std::string& expected) const {
        throw ContentError(m_file + ": \"" + path + "\" is " + found.dump() + "; expected " +
                           expected);
    }

private:
    const nlohmann::json& Required(const std::string& key) const {
        const auto it = m_object.find(key);
        if (it == m_object.end())
            throw ContentError(m_file + ": \"" + Path(key) + "\" is missing");
        return *it;
    }

    // Refers into the caller's parsed document and is no copy, so that document must outlive the
    // reader. A child made from a temporary reader stays valid, because it points at the
    // document's own node.
    const nlohmann::json& m_object;
    std::string m_file;
    std::string m_path;
};

constexpr double kLongest = 3600.0;

double Seconds(const SettingsReader& reader, const std::string& key) {
    return reader.Number(key, 0.0, kLongest, "seconds from 0 to 3600");
}

double Fill(const SettingsReader& reader) {
    return reader.Number("fill", 0.0, 1.0, "a share from 0 to 1");
}

LocalBannerSettings ReadBanner(const SettingsReader& reader) {
    // The values fill the struct by position and are all doubles, so reordering its fields would
    // swap settings with no compile error.
    return {Seconds(reader, "loadSeconds"), Fill(reader), Seconds(reader, "refreshSeconds")};
}

LocalFullScreenSettings ReadFullScreen(const SettingsReader& reader) {
    return {Seconds(reader, "loadSeconds"), Fill(reader), Seconds(reader, "closeAfterSeconds"),
            Seconds(reader, "lengthSeconds")};
}

LocalAdSettings ReadLocal(const SettingsReader& reader) {
    LocalAdSettings local;
    local.banner = ReadBanner(reader.Object("banner"));
    local.interstitial = ReadFullScreen(reader.Object("interstitial"));
    local.rewarded = ReadFullScreen(reader.Object("rewarded"));
    local.videoSupported = reader.Bool("videoSupported");
    const SettingsReader placements = reader.Object("placements");
    // The placement identifiers are the file's own keys, so there may be any number of them, even
    // none. Going through Object gives each one the same checks and its own path in messages.
    for (const auto& [id, value] : placements.Json().items())
        local.placements[id] = ReadFullScreen(placements.Object(id));
    return local;
}

} // namespace

AdSettings AdSettings::FromJson(const nlohmann::json& file, const std::string& fileName) {
    const SettingsReader ads = SettingsReader(file, fileName, "").Object("ads");
    const SettingsReader banner = ads.Object("bannerNetwork");
    AdSettings settings;
    settings.enableTestMode = ads.Bool("enableTestMode");
    settings.appId = banner.String("appId");
    settings.bannerId = banner.String("bannerId");
    settings.interstitialId = banner.String("interstitialId");
    settings.rewardedVideoId = banner.String("rewardedVideoId");
    settings.testBannerId = banner.String("testBannerId");
    settings.testInterstitialId = banner.String("testInterstitialId");
    settings.gameId = ads.Object("videoNetwork").Digits("gameId");
    settings.local = ReadLocal(ads.Object("local"));
    return settings;
}

AdSettings AdSettings::Load(const std::filesystem::path& contentRoot) {
    const std::filesystem::path path = contentRoot / "settings.json";
    const std::string shown = "content/settings.json";
    std::ifstream in(path);
    if (!in)
        throw ContentError(shown + ": cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json file;
    try {
        file = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        // Rethrown as ContentError, so a caller catches one type for an unreadable file, broken
        // JSON and a bad setting.
        throw ContentError(shown + ": not valid JSON (" + e.what() + ")");
    }
    return FromJson(file, shown);
}

} // namespace gp
