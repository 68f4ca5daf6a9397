/*
 * Runs argument lists through the engine's command line parser joined with the game's option list,
 * then through a check across the game's options. Both accepted and refused lists go through
 * Parse, which gathers the verdict, the error text and the two filled option structs for the tests
 * to compare. The help text is built from the same option list and checked for order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameOptions.h"
#include "platform/app/CommandLine.h"

namespace {

struct Parsed {
    bool ok = false;
    std::string error;
    CommandLine engine;
    GameRun::Options game;
};

// Takes the list by value so the program name can go in front as argument zero: {"--shots"} is
// parsed as two arguments.
Parsed Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "stagestrike");
    Parsed parsed;
    // The option list is bound to parsed.game, so what the parser reads lands there, ready for
    // CheckGameOptions.
    const std::vector<CommandLineOption> list = GameOptionList(parsed.game);
    // The check runs just when parsing succeeded, so a parser error is not followed by a second
    // one.
    parsed.ok = parsed.engine.Parse(static_cast<int>(arguments.size()), arguments.data(),
                                    parsed.error, list) &&
                CheckGameOptions(parsed.game, parsed.error);
    return parsed;
}

TEST(GameOptionsTest, EngineAndGameOptionsMixInOneCommandLine) {
    const Parsed parsed =
        Parse({"--headless", "--autoplay", "--levels", "3", "--frames=50", "--ads", "unavailable",
               "--shots", "/tmp/s", "--autoplay-rewards"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.engine.headless);
    EXPECT_EQ(parsed.engine.frames, 50);
    EXPECT_TRUE(parsed.game.autoplay);
    EXPECT_TRUE(parsed.game.autoplayRewards);
    EXPECT_EQ(parsed.game.levels, 3);
    EXPECT_FALSE(parsed.game.adsAvailable);
    EXPECT_EQ(parsed.engine.shotsDir, "/tmp/s");
}

struct Refused {
    std::vector<const char*> arguments;
    const char* error;
};

TEST(GameOptionsTest, ProblemsAreOneLineNamingTheOption) {
    const std::vector<Refused> cases = {
        {{"--levels", "3"}, "--levels works with --autoplay"},
        {{"--autoplay", "--levels", "0"}, "bad value '0' for --levels N"},
        {{"--ads", "maybe"}, "bad value 'maybe' for --ads MODE"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--shots"}, "--shots needs a value DIR"},
        {{"--bogus"}, "unknown option '--bogus' (see --help)"},
    };
    for (const Refused& refused : cases) {
        const Parsed parsed = Parse(refused.arguments);
        EXPECT_FALSE(parsed.ok) << refused.arguments[0];
        EXPECT_EQ(parsed.error, refused.error);
    }
}

TEST(GameOptionsTest, HelpListsTheGameOptionsAfterTheEngines) {
    GameRun::Options options;
    const std::string usage = CommandLine::Usage(GameOptionList(options));
    const size_t engine = usage.find("--headless");
    ASSERT_NE(engine, std::string::npos);
    for (const char* option : {"--autoplay", "--autoplay-rewards", "--levels N", "--ads MODE"}) {
        const size_t at = usage.find(option);
        // This must come before the comparison: npos is the largest size_t, so a missing option
        // would count as listed after the engine's.
        ASSERT_NE(at, std::string::npos) << option;
        EXPECT_GT(at, engine) << option;
    }
}

}  // namespace
