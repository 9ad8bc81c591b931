/*
 * Answers --help and --version itself; otherwise it parses the options, builds the game and runs
 * it. Status 2 reports a bad command line and 1 an exception, while other runs return what
 * Game::Run gives.
 */
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/ContentError.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Accepted only as the sole argument; beside other options, --help reaches the parser and is
    // an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(gp::Usage().c_str(), stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::puts("giftpin " GIFTPIN_VERSION);
        return 0;
    }
    std::string error;
    const auto options = gp::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "giftpin: %s\n%s", error.c_str(), gp::Usage().c_str());
        return 2;
    }
    try {
        // On the heap, so that ownership can pass to the static pointer below without the Game
        // object itself moving.
        auto game = std::make_unique<gp::Game>(*options);
        const int status = game->Run();
        // The page's frame callback plays on after main returns; the page never exits.
        static std::unique_ptr<gp::Game> playing;
        if (game->PlaysOn())
            playing = std::move(game);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "giftpin: %s\n", e.what());
        return 1;
    }
}
