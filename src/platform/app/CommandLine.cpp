#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace {

struct Option {
    const char* name;
    const char* argument;  // null for a flag
    const char* help;
    std::function<bool(CommandLine&, const std::string&)> apply;
};

bool ParseInt(const std::string& text, int min, int max, int& out) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < min ||
        value > max) {
        return false;
    }
    out = value;
    return true;
}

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

bool NonEmpty(const std::string& text, std::string& out) {
    out = text;
    return !text.empty();
}

const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--help", nullptr, "print this list and exit",
         [](CommandLine& c, const std::string&) { return c.help = true; }},
        {"--headless", nullptr, "no window or sound device; draws only for --screenshot or --shots",
         [](CommandLine& c, const std::string&) { return c.headless = true; }},
        {"--draw-every-frame", nullptr, "headless: draw every frame, as a window does",
         [](CommandLine& c, const std::string&) { return c.drawEveryFrame = true; }},
        {"--fullscreen", nullptr, "start in full screen (F11 toggles)",
         [](CommandLine& c, const std::string&) { return c.fullscreen = true; }},
        {"--frames", "N", "run N frames, then exit",
         [](CommandLine& c, const std::string& v) { return ParseInt(v, 1, 100000000, c.frames); }},
        {"--fixed-dt", "S", "advance S seconds per frame, unpaced (0 < S <= 1)",
         [](CommandLine& c, const std::string& v) {
             float dt = 0.0f;
             if (!ParseSeconds(v, dt)) {
                 return false;
             }
             c.fixedDt = dt;
             return true;
         }},
        {"--seed", "N", "seed the random generator with N",
         [](CommandLine& c, const std::string& v) {
             int seed = 0;
             if (!ParseInt(v, 0, 2147483647, seed)) {
                 return false;
             }
             c.seed = static_cast<unsigned>(seed);
             return true;
         }},
        {"--data-dir", "DIR", "keep settings, log and analytics in DIR",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.dataDir); }},
        {"--asset-dir", "DIR", "read templates and assets from DIR",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.assetDir); }},
        {"--scene", "NAME", "start with assets/Scenes/NAME instead of the first scene",
         [](CommandLine& c, const std::string& v) {
             // A name inside the scene folder, never a path out of it.
             c.scene = v;
             return !v.empty() && v.find("..") == std::string::npos && v.front() != '/' &&
                    v.find('\\') == std::string::npos;
         }},
        {"--dump-settings", nullptr, "print every stored setting as JSON lines and exit",
         [](CommandLine& c, const std::string&) { return c.dumpSettings = true; }},
        {"--autoplay", nullptr, "let the bot play through the pointer",
         [](CommandLine& c, const std::string&) { return c.autoplay = true; }},
        {"--autoplay-rewards", nullptr, "the bot also takes the rewarded videos",
         [](CommandLine& c, const std::string&) { return c.autoplayRewards = true; }},
        {"--levels", "N", "with --autoplay: play N levels, then exit",
         [](CommandLine& c, const std::string& v) { return ParseInt(v, 1, 100000, c.levels); }},
        {"--screenshot", "FILE", "write the last frame as a PNG",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.screenshot); }},
        {"--shots", "DIR", "write a PNG each time a new screen becomes active",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.shotsDir); }},
        {"--record", "FILE", "record the pointer input to FILE",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.recordFile); }},
        {"--replay", "FILE", "replay pointer input recorded in FILE",
         [](CommandLine& c, const std::string& v) { return NonEmpty(v, c.replayFile); }},
        {"--ads", "MODE", "available (default) or unavailable: whether rewarded videos load",
         [](CommandLine& c, const std::string& v) {
             c.ads = v;
             return v == "available" || v == "unavailable";
         }},
        {"--window", "WxH", "window size in pixels (default 540x960)",
         [](CommandLine& c, const std::string& v) {
             const size_t x = v.find('x');
             return x != std::string::npos && ParseInt(v.substr(0, x), 64, 16384, c.width) &&
                    ParseInt(v.substr(x + 1), 64, 16384, c.height);
         }},
        {"--resolution", "WxH", "logical render resolution (default 1080x1920)",
         [](CommandLine& c, const std::string& v) {
             const size_t x = v.find('x');
             return x != std::string::npos && ParseInt(v.substr(0, x), 64, 8192, c.renderWidth) &&
                    ParseInt(v.substr(x + 1), 64, 8192, c.renderHeight);
         }},
        {"--debug-draw", nullptr, "draw colliders and waypoints",
         [](CommandLine& c, const std::string&) { return c.debugDraw = true; }},
    };
    return options;
}

}  // namespace

bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inlineValue = false;
        if (const size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        const Option* option = nullptr;
        for (const Option& candidate : Options()) {
            if (name == candidate.name) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            error = "unknown option '" + name + "' (see --help)";
            return false;
        }
        if (option->argument != nullptr && !inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value " + option->argument;
                return false;
            }
            value = argv[++i];
        } else if (option->argument == nullptr && inlineValue) {
            error = name + " takes no value";
            return false;
        }
        if (!option->apply(*this, value)) {
            error = "bad value '" + value + "' for " + name + " " + option->argument;
            return false;
        }
    }
    if (levels > 0 && !autoplay) {
        error = "--levels works with --autoplay";
        return false;
    }
    return true;
}

std::string CommandLine::Usage() {
    std::string text = "usage: stagestrike [options]\n\noptions:\n";
    for (const Option& option : Options()) {
        std::string left = std::string("  ") + option.name;
        if (option.argument != nullptr) {
            left += std::string(" ") + option.argument;
        }
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        text += left + option.help + "\n";
    }
    return text;
}
