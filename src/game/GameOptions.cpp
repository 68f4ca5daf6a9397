/*
 * Builds the table of the game's own options and checks the rules between them. The handlers write
 * through a reference to the caller's options, so that object must outlive the returned list, and
 * their result says whether the value was accepted.
 */
#include "game/GameOptions.h"

std::vector<CommandLineOption> GameOptionList(GameRun::Options& o) {
    using V = const std::string&;
    return {
        {"--autoplay", "", "let the bot play through the pointer",
         [&o](V) { return o.autoplay = true; }},
        {"--autoplay-rewards", "", "the bot also takes the rewarded videos",
         [&o](V) { return o.autoplayRewards = true; }},
        {"--validate-levels", "",
         "play every level with the bot without drawing; print a table and JSON lines, exit",
         [&o](V) { return o.validateLevels = true; }},
        {"--levels", "N", "with --autoplay: play N levels, then exit",
         [&o](V v) { return ParseOptionInt(v, 1, 100000, o.levels); }},
        {"--ads", "MODE", "available (default) or unavailable: whether rewarded videos load",
         [&o](V v) {
             // Written before the value is judged: an unknown word leaves this false and is
             // refused.
             o.adsAvailable = v == "available";
             return v == "available" || v == "unavailable";
         }},
    };
}

bool CheckGameOptions(const GameRun::Options& options, std::string& error) {
    if (options.levels > 0 && !options.autoplay) {
        error = "--levels works with --autoplay";
        return false;
    }
    return true;
}
