/*
 * Turns the settings file into the menu's web addresses, all of them or none. Current finds the
 * folder, Load reads and parses the file, and FromJson checks the "links" section. Nothing is
 * cached, so each call reads the file again.
 */
#include "menu/MenuLinks.h"

#include "platform/content/ContentLibrary.h"
#include "platform/core/ContentError.h"

#include <fstream>

namespace gp {

namespace {

std::string ReadLink(const nlohmann::json& links, const char* name, const std::string& fileName) {
    const auto found = links.find(name);
    // Only the type is checked, so an empty string passes. A number 5 is reported as "expected a
    // web address (a string), found 5".
    if (found == links.end() || !found->is_string())
        throw ContentError(fileName + ": links." + name + ": expected a web address (a string)" +
                           (found == links.end() ? ", found none" : ", found " + found->dump()));
    return found->get<std::string>();
}

} // namespace

MenuLinks MenuLinks::FromJson(const nlohmann::json& file, const std::string& fileName) {
    const auto links = file.find("links");
    // A file whose top level is not an object ends here too, because find then returns end().
    if (links == file.end() || !links->is_object())
        throw ContentError(fileName + ": links: expected an object of web addresses");
    // The values are matched to the fields by position, so this order must follow the struct.
    return MenuLinks{ReadLink(*links, "privacyPolicy", fileName),
                     ReadLink(*links, "moreGames", fileName),
                     ReadLink(*links, "storePage", fileName)};
}

MenuLinks MenuLinks::Load(const std::filesystem::path& contentRoot) {
    const std::filesystem::path path = contentRoot / "settings.json";
    std::ifstream in(path);
    if (!in)
        throw ContentError(path.string() + ": cannot be read");
    // With exceptions off, bad JSON comes back as a discarded value, which lets the error name the
    // path.
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (file.is_discarded())
        throw ContentError(path.string() + ": expected JSON");
    return FromJson(file, path.string());
}

MenuLinks MenuLinks::Current() {
    return Load(ContentLibrary::Active().FolderWith("settings.json"));
}

} // namespace gp
