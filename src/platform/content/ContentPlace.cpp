/*
 * Writes out where in a content file something stands and throws that text, with what is wrong, as
 * a ContentError. The With functions return changed copies, so a reader can keep one place per
 * object and derive a narrower one for each value.
 */
#include "platform/content/ContentPlace.h"

#include "platform/core/ContentError.h"

namespace gp {

std::string ContentPlace::Describe() const {
    std::string text = file;
    // The first part follows the file after ": " and later ones after ", "; with no file the text
    // starts at the first part, as in object "Santa".
    const char* separator = file.empty() ? "" : ": ";
    auto add = [&](const std::string& part) {
        text += separator + part;
        separator = ", ";
    };
    if (!object.empty())
        add("object \"" + object + "\"");
    if (!component.empty())
        add("component " + component);
    if (!field.empty())
        add("field \"" + field + "\"");
    if (!key.empty())
        add("key \"" + key + "\"");
    return text;
}

ContentPlace ContentPlace::WithKey(std::string name) const {
    ContentPlace place = *this;
    place.key = std::move(name);
    return place;
}

ContentPlace ContentPlace::WithComponent(std::string type) const {
    ContentPlace place = *this;
    place.component = std::move(type);
    return place;
}

ContentPlace ContentPlace::WithField(std::string name) const {
    ContentPlace place = *this;
    place.field = std::move(name);
    return place;
}

void Fail(const ContentPlace& place, const std::string& what) {
    throw ContentError(place.Describe() + ": " + what);
}

void FailFound(const ContentPlace& place, const nlohmann::json& found,
               const std::string& expected) {
    Fail(place, "found " + Shown(found) + ", expected " + expected);
}

std::string Shown(const nlohmann::json& value) {
    constexpr size_t kLongest = 60;
    std::string text = value.dump();
    // 61 bytes or more become the first 57 plus "...", 60 in all.
    if (text.size() > kLongest)
        text = text.substr(0, kLongest - 3) + "...";
    return text;
}

} // namespace gp
