// The book of proven winning orders and the advice it gives after the pins a player moved.

#include "play/HintBook.h"

#include "app/GameContent.h"
#include "levels/LevelTemplates.h"
#include "platform/core/ContentError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gp {
namespace {

using Kind = HintAdvice::Kind;

// A level whose germ pin is spent once the bomb has taken the germ, as level 17's is.
const HintBook::Orders kBombLevel{{{"BombPin", "Go"}, {"GermPin", "BombPin", "Go"}},
                                  {{"BombPin", "GermPin", "Go"}}};

// The moves must equal the beginning of an order, pin for pin, and the next pin of that order is
// the advice. With GermPin moved, the first answer begins differently, so the second one matches
// and gives BombPin.
TEST(HintBook, AdviceFollowsTheFirstProvenOrderThatTheMovesBegin) {
    struct Case {
        const char* what;
        std::vector<std::string> moved;
        // The pin is empty whenever the advice is not to pull one.
        HintAdvice advice;
    };
    // BombPin then GermPin begins neither answer, only the order in the second list, whose next
    // pin is Go. A repeated pin counts as a move of its own, so BombPin twice matches nothing.
    const Case cases[] = {
        {"nothing moved: the shortest answer", {}, {Kind::Pull, "BombPin"}},
        {"on the shortest answer", {"BombPin"}, {Kind::Pull, "Go"}},
        {"on a longer answer", {"GermPin"}, {Kind::Pull, "BombPin"}},
        {"a tap that changed nothing, proven all the same",
         {"BombPin", "GermPin"},
         {Kind::Pull, "Go"}},
        {"a whole answer moved", {"BombPin", "Go"}, {Kind::Watch, ""}},
        {"off every proven order", {"Go"}, {Kind::NoWin, ""}},
        {"a pin slid out and back again", {"BombPin", "BombPin"}, {Kind::NoWin, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Advise(&kBombLevel, c.moved), c.advice);
    }
    // Find gives null for a level without an entry, so its result can be handed to Advise
    // unchecked.
    EXPECT_EQ(Advise(nullptr, {}), (HintAdvice{Kind::Unknown, ""})) << "a level not in the book";
}

TEST(HintBook, TheTextReadsBackAsTheSameBookOneLineALevel) {
    HintBook book;
    // Level 17 goes in before level 2, yet the text lists 2 first: the order is by number, where
    // sorting the keys as strings would put "17" ahead.
    book.levels[17] = kBombLevel;
    // With no further won orders the "alsoWon" key is left out of the text, and reading must turn
    // its absence back into an empty list for the books to compare equal.
    book.levels[2] = {{{"ActionPin"}}, {}};
    const std::string text = book.Text();
    EXPECT_EQ(text, "{\"levels\": {\n"
                    "\"2\": {\"answers\":[[\"ActionPin\"]]},\n"
                    "\"17\": {\"answers\":[[\"BombPin\",\"Go\"],[\"GermPin\",\"BombPin\",\"Go\"]],"
                    "\"alsoWon\":[[\"BombPin\",\"GermPin\",\"Go\"]]}\n"
                    "}}\n");
    // The name serves to open error messages; the JSON is already parsed here.
    const HintBook again = HintBook::FromJson(nlohmann::json::parse(text), "hints.json");
    EXPECT_EQ(again.levels, book.levels);
    ASSERT_NE(again.Find(17), nullptr);
    EXPECT_EQ(again.Find(3), nullptr);
}

// Each message is compared whole: the file, the path to the bad value, the value itself and what
// was expected there.
TEST(HintBook, ABadFileNamesTheLevelAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"([])", "hints.json: expected an object with \"levels\", by template number"},
        {R"({"levels": {"x": {"answers": [["A"]]}}})",
         "hints.json: levels.x is \"x\"; expected a key that is a template number, such as \"12\""},
        {R"({"levels": {"4": {"answers": []}}})",
         "hints.json: levels.4.answers is []; expected at least one winning order"},
        {R"({"levels": {"4": {"answers": [["A", 3]]}}})",
         "hints.json: levels.4.answers is [\"A\",3]; expected a pin order: an array of pin names, "
         "not empty"},
        {R"({"levels": {"4": {"answers": [["A"]], "wins": 2}}})",
         "hints.json: levels.4.wins is 2; expected only \"answers\" and \"alsoWon\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            HintBook::FromJson(nlohmann::json::parse(c.text), "hints.json");
            // Reached only when nothing was thrown. It records a failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Every shipped level has its proven orders in the book (giftpin-levels hints --check in CI tells
// whether they are still the checker's).
TEST(HintBook, TheShippedBookHasEveryLevel) {
    const HintBook book = HintBook::Read(GameContentFolder() / "hints.json");
    // Template numbers start at 1, so the last one is kCount itself.
    for (int level = 1; level <= LevelTemplates::kCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NE(book.Find(level), nullptr);
        // A pull before any move shows that the level's first order names at least one pin.
        EXPECT_EQ(Advise(book.Find(level), {}).kind, Kind::Pull);
    }
}

} // namespace
} // namespace gp
