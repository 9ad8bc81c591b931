/*
 * Turns the hints file into a map from template number to proven pin orders, and matches the pins
 * moved so far against it. Reading is strict: the first entry of the wrong shape throws a
 * ContentError naming its place, so a caller gets a whole book or none. Text writes the same shape
 * back. Advise keeps no state and works on one level's orders, so a hint goes from Current through
 * Find to Advise.
 */
#include "play/HintBook.h"

#include "platform/content/ContentLibrary.h"
#include "platform/content/StrictJson.h"
#include "platform/core/ContentError.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace gp {

namespace {

constexpr const char* kFile = "hints.json";

[[noreturn]] void Fail(const std::string& shown, const std::string& where,
                       const nlohmann::json& found, const std::string& expected) {
    throw ContentError(shown + ": " + where + " is " + found.dump() + "; expected " + expected);
}

std::vector<HintBook::Order> ReadOrders(const nlohmann::json& level, const char* key,
                                        const std::string& shown, const std::string& where) {
    const auto found = level.find(key);
    if (found == level.end())
        return {};
    const std::string at = where + "." + key;
    if (!found->is_array())
        Fail(shown, at, *found, "an array of pin orders");
    std::vector<HintBook::Order> orders;
    for (const nlohmann::json& order : *found) {
        // An empty order must not get in: with no pins moved it would count as fully played, and
        // Advise could answer Watch before the first pull.
        const bool names = order.is_array() && !order.empty() &&
                           std::all_of(order.begin(), order.end(),
                                       [](const nlohmann::json& pin) { return pin.is_string(); });
        if (!names)
            Fail(shown, at, order, "a pin order: an array of pin names, not empty");
        orders.push_back(order.get<HintBook::Order>());
    }
    return orders;
}

// Accepts one spelling for each positive number: "7" passes, while "07", "0" and "+7" give
// nothing, so two different keys cannot mean the same level. The limit of nine digits keeps the
// value at 999999999 or less, which fits a 32-bit int.
std::optional<int> LevelNumber(const std::string& key) {
    if (key.empty() || key.size() > 9 || key.front() == '0' ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(key);
}

bool Begins(const HintBook::Order& order, const std::vector<std::string>& moved) {
    // The size test must come first, because std::equal reads as many names from order as moved
    // holds. An empty moved is the beginning of every order.
    return moved.size() <= order.size() && std::equal(moved.begin(), moved.end(), order.begin());
}

} // namespace

HintBook HintBook::FromJson(const nlohmann::json& json, const std::string& shown) {
    const auto levels = json.is_object() ? json.find("levels") : json.end();
    if (levels == json.end() || !levels->is_object())
        throw ContentError(shown + ": expected an object with \"levels\", by template number");
    HintBook book;
    for (const auto& [key, level] : levels->items()) {
        const std::string where = "levels." + key;
        const std::optional<int> number = LevelNumber(key);
        if (!number)
            Fail(shown, where, key, "a key that is a template number, such as \"12\"");
        if (!level.is_object())
            Fail(shown, where, level, "an object with \"answers\" (and \"alsoWon\")");
        for (const auto& [field, value] : level.items())
            if (field != "answers" && field != "alsoWon")
                Fail(shown, where + "." + field, value, "only \"answers\" and \"alsoWon\"");
        Orders orders{ReadOrders(level, "answers", shown, where),
                      ReadOrders(level, "alsoWon", shown, where)};
        // Catches a missing key, which the message shows as null, as well as an empty array. A
        // missing alsoWon is allowed and stays empty.
        if (orders.answers.empty())
            Fail(shown, where + ".answers", level.value("answers", nlohmann::json()),
                 "at least one winning order");
        book.levels[*number] = std::move(orders);
    }
    return book;
}

HintBook HintBook::Read(const std::filesystem::path& file) {
    const std::string shown = file.string();
    std::ifstream in(file);
    if (!in)
        throw ContentError(shown + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return FromJson(ParseStrictJson(text.str(),
                                    [&](const std::string& problem) {
                                        throw ContentError(shown + ": " + problem);
                                    }),
                    shown);
}

HintBook HintBook::Current() {
    return Read(ContentLibrary::Active().FolderWith(kFile) / kFile);
}

// The result points into this book's map, so the book must outlive its use.
const HintBook::Orders* HintBook::Find(int templateNumber) const {
    const auto found = levels.find(templateNumber);
    return found == levels.end() ? nullptr : &found->second;
}

std::string HintBook::Text() const {
    std::string text = "{\"levels\": {\n";
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        nlohmann::ordered_json level = {{"answers", it->second.answers}};
        if (!it->second.alsoWon.empty())
            level["alsoWon"] = it->second.alsoWon;
        text += "\"" + std::to_string(it->first) + "\": " + level.dump();
        text += std::next(it) == levels.end() ? "\n" : ",\n";
    }
    return text + "}}\n";
}

HintAdvice Advise(const HintBook::Orders* orders, const std::vector<std::string>& moved) {
    if (!orders)
        return {};
    bool whole = false;
    // Answers come before alsoWon, and the first fitting order with a pin still to come decides.
    // With answers [Go] and [BombPin, Go] and BombPin already moved, [Go] does not fit and the
    // second gives Go.
    for (const std::vector<HintBook::Order>* list : {&orders->answers, &orders->alsoWon})
        for (const HintBook::Order& order : *list) {
            if (!Begins(order, moved))
                continue;
            if (order.size() > moved.size())
                return {HintAdvice::Kind::Pull, order[moved.size()]};
            // Only noted, not returned: a longer order further on may still name a next pin.
            whole = true;
        }
    return {whole ? HintAdvice::Kind::Watch : HintAdvice::Kind::NoWin, ""};
}

} // namespace gp
