/*
 * Turns the process arguments into fields of CommandLine by way of a table of options, each with a
 * name, an argument label, a help text and a callback that checks and stores the value. Parse
 * walks the arguments, finds the table entry and calls its callback; Usage prints the same table,
 * so an option added there is both accepted and listed. Program options are appended after the
 * engine's in both places. Rules that involve more than one option are checked only once all
 * arguments have been applied.
 */
#include "platform/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The end pointer must reach the end of the text, so "0.5s" fails although strtof reads 0.5 from
// it. The isfinite test is needed for NaN, which passes both range comparisons. out is untouched
// on failure.
bool ParseSeconds(const std::string& text, float& out) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
        value <= 0.0f || value > 1.0f) {
        return false;
    }
    out = value;
    return true;
}

// Stores the text even when it is empty; only the result tells the caller to refuse it.
bool NonEmpty(const std::string& text, std::string& out) {
    out = text;
    return !text.empty();
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a whole number. Width is already written when the height turns out to be bad.
bool ParseSize(const std::string& text, int max, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseOptionInt(text.substr(0, x), 64, max, width) &&
           ParseOptionInt(text.substr(x + 1), 64, max, height);
}

// The engine's options, writing into c.
std::vector<CommandLineOption> EngineOptions(CommandLine& c) {
    using V = const std::string&;
    // The callbacks hold a reference to c, so the table must not outlive it. Flag callbacks return
    // the value of their assignment, which is true and so counts as success.
    return {
        {"--help", "", "print this list and exit", [&c](V) { return c.help = true; }},
        {"--version", "", "print the version and exit", [&c](V) { return c.version = true; }},
        {"--headless", "", "no window or sound device; draws only for --screenshot or --shots",
         [&c](V) { return c.headless = true; }},
        {"--draw-every-frame", "", "headless: draw every frame, as a window does",
         [&c](V) { return c.drawEveryFrame = true; }},
        {"--fullscreen", "", "start in full screen (F11 toggles)",
         [&c](V) { return c.fullscreen = true; }},
        {"--frames", "N", "run N frames, then exit",
         [&c](V v) { return ParseOptionInt(v, 1, 100000000, c.frames); }},
        {"--fixed-dt", "S", "advance S seconds per frame, unpaced (0 < S <= 1)",
         [&c](V v) {
             float dt = 0.0f;
             if (!ParseSeconds(v, dt)) {
                 return false;
             }
             c.fixedDt = dt;
             return true;
         }},
        {"--seed", "N", "seed the random generator with N",
         [&c](V v) {
             int seed = 0;
             if (!ParseOptionInt(v, 0, 2147483647, seed)) {
                 return false;
             }
             // The range check above keeps the seed non-negative, so the cast does not change it.
             c.seed = static_cast<unsigned>(seed);
             return true;
         }},
        {"--data-dir", "DIR", "keep settings, log and analytics in DIR",
         [&c](V v) { return NonEmpty(v, c.dataDir); }},
        {"--asset-dir", "DIR", "read templates and assets from DIR",
         [&c](V v) { return NonEmpty(v, c.assetDir); }},
        {"--scene", "NAME", "start with assets/Scenes/NAME instead of the first scene",
         [&c](V v) {
             // A name inside the scene folder, never a path out of it.
             c.scene = v;
             return !v.empty() && v.find("..") == std::string::npos && v.front() != '/' &&
                    v.find('\\') == std::string::npos;
         }},
        {"--stats", "", "print timings, draw counts and start-up milestones as JSON at exit",
         [&c](V) { return c.stats = true; }},
        {"--dump-settings", "", "print every stored setting as JSON lines and exit",
         [&c](V) { return c.dumpSettings = true; }},
        {"--screenshot", "FILE", "write the last frame as a PNG",
         [&c](V v) { return NonEmpty(v, c.screenshot); }},
        {"--shots", "DIR", "write a PNG each time a new screen becomes active",
         [&c](V v) { return NonEmpty(v, c.shotsDir); }},
        {"--record", "FILE", "record the run (input, seed, save, checks) to FILE",
         [&c](V v) { return NonEmpty(v, c.recordFile); }},
        {"--replay", "FILE", "run again with the input recorded in FILE and tell if it matched",
         [&c](V v) { return NonEmpty(v, c.replayFile); }},
        {"--window", "WxH", "window size in pixels (default 540x960)",
         [&c](V v) { return ParseSize(v, 16384, c.width, c.height); }},
        {"--resolution", "WxH", "logical render resolution (default 1080x1920, at most 4096x4096)",
         [&c](V v) { return ParseSize(v, 1 << 20, c.renderWidth, c.renderHeight); }},
        {"--debug-draw", "",
         "draw the debug view: colliders, joints, contacts, paths, aim, reach (F4 toggles)",
         [&c](V) { return c.debugDraw = true; }},
    };
}

}  // namespace

// from_chars takes no leading spaces or plus sign, and reports an error for empty text or a number
// too big for int. It stops quietly at the first other character, so "12a" is caught by the
// pointer comparison. out changes only on success.
bool ParseOptionInt(const std::string& text, int min, int max, int& out) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < min ||
        value > max) {
        return false;
    }
    out = value;
    return true;
}

// Stops at the first bad argument with the reason in error; options applied before it keep their
// effect. A repeated option runs its callback again, so for the engine's options the last value
// wins.
bool CommandLine::Parse(int argc, const char* const* argv, std::string& error,
                        const std::vector<CommandLineOption>& programOptions) {
    std::vector<CommandLineOption> options = EngineOptions(*this);
    options.insert(options.end(), programOptions.begin(), programOptions.end());
    // Keeps the raw arguments before any parsing, so the list is complete even when an option is
    // then refused.
    for (int i = 1; i < argc; ++i) {
        given.emplace_back(argv[i]);
    }
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b".
        if (const size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        // The first match wins, so a program option with the same name as an engine option is
        // never reached.
        auto option = std::find_if(options.begin(), options.end(),
                                   [&name](const CommandLineOption& o) { return o.name == name; });
        if (option == options.end()) {
            error = "unknown option '" + name + "' (see --help)";
            return false;
        }
        const bool takesValue = !option->argument.empty();
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value " + option->argument;
                return false;
            }
            // Takes the next argument whatever it looks like: "--record --stats" records to a file
            // named "--stats". The extra increment keeps the loop from reading the value as an
            // option.
            value = argv[++i];
        } else if (!takesValue && inlineValue) {
            error = name + " takes no value";
            return false;
        }
        if (!option->apply(value)) {
            error = "bad value '" + value + "' for " + name + " " + option->argument;
            return false;
        }
    }
    if (!recordFile.empty() && !replayFile.empty()) {
        error = "--record and --replay do not go together";
        return false;
    }
    // The table lets sides up to 1048576 through, so that a size too large for the renderer gets
    // this specific message instead of the general "bad value" one.
    if (renderWidth > kMostRenderSide || renderHeight > kMostRenderSide) {
        // The renderer keeps several frame buffers of this size (multisampled, resolved,
        // logical); past this they take gigabytes.
        error = "--resolution " + std::to_string(renderWidth) + "x" + std::to_string(renderHeight) +
                " is more than the renderer can allocate; at most " +
                std::to_string(kMostRenderSide) + "x" + std::to_string(kMostRenderSide);
        return false;
    }
    return true;
}

std::string CommandLine::Usage(const std::vector<CommandLineOption>& programOptions) {
    // Only gives the callbacks something to refer to; none of them is called here.
    CommandLine unused;
    std::vector<CommandLineOption> options = EngineOptions(unused);
    options.insert(options.end(), programOptions.begin(), programOptions.end());
    std::string text = "usage: stagestrike [options]\n\noptions:\n";
    for (const CommandLineOption& option : options) {
        std::string left = "  " + option.name;
        if (!option.argument.empty()) {
            left += " " + option.argument;
        }
        // Pads the left column to 24 characters, or to two spaces past a longer entry: 10
        // characters become 24, and 30 become 32.
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + option.help + "\n";
    }
    return text;
}
