#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gp {

/// The winning orders that the level checker proved for each level template, as
/// `giftpin-levels hints` writes them to content/hints.json, one line a level:
///   {"levels": {
///   "7": {"answers": [["Go"], ["BombPin", "Go"]], "alsoWon": [["BombPin", "GermPin", "Go"]]},
///   ...}}
class HintBook {
public:
    /// Pin names, in the order they are pulled or slid.
    using Order = std::vector<std::string>;
    struct Orders {
        /// Each winning order with only the taps it needs, shortest first.
        std::vector<Order> answers;
        /// Further orders that won as the checker played them, with taps that changed nothing
        /// (a pin pulled after what it held was gone): a player who made such a tap is still
        /// on a proven road.
        std::vector<Order> alsoWon;

        bool operator==(const Orders&) const = default;
    };

    /// By template number.
    std::map<int, Orders> levels;

    /// Reads a hints file; throws ContentError naming the file, the level and what was
    /// expected.
    static HintBook Read(const std::filesystem::path& file);
    /// A parsed hints file, shown as `shown` in messages.
    static HintBook FromJson(const nlohmann::json& json, const std::string& shown);
    /// The book of the running game: hints.json of its content folder, else the game's own.
    static HintBook Current();

    /// The orders of a template; nullptr when the book has none.
    const Orders* Find(int templateNumber) const;
    /// The file's text, one line a level in the order of the numbers.
    std::string Text() const;
};

/// What a hint tells the player.
struct HintAdvice {
    enum class Kind {
        Pull,    ///< `pin` is the next pin of a proven order that fits the pins moved
        Watch,   ///< the pins moved are a whole proven order: the win is on its way
        NoWin,   ///< no proven order fits the pins moved
        Unknown, ///< nothing is known of the level
    };
    Kind kind = Kind::Unknown;
    std::string pin;

    bool operator==(const HintAdvice&) const = default;
};

/// The advice after the pins moved so far (in order, a pin slid out and back twice): the first
/// answer, else the first order that also won, of which the moves are the beginning.
HintAdvice Advise(const HintBook::Orders* orders, const std::vector<std::string>& moved);

} // namespace gp
