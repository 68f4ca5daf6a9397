#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// An option a program adds to the engine's: its name ("--levels"), the name of its value (empty
// for a flag), one line of help, and what it does with the value (false: a bad value).
struct CommandLineOption {
    std::string name;
    std::string argument;
    std::string help;
    std::function<bool(const std::string& value)> apply;
};

// The engine's options of a run. Parse() fills them, hands the program's own options to their
// descriptions, and reports the first problem as one line.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool drawEveryFrame = false;  // headless: draw every frame, not only those pictures are of
    bool fullscreen = false;
    bool dumpSettings = false;
    bool stats = false;  // a JSON line of timings and counts at exit
    bool debugDraw = false;
    int frames = 0;                // frames to run before exiting; 0 runs until quit
    std::optional<float> fixedDt;  // seconds per frame, unpaced; otherwise real time
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string assetDir;
    std::string scene;       // a scene of assets/Scenes to start with instead of the first
    std::string screenshot;  // PNG of the last frame
    std::string shotsDir;    // a PNG each time the game shows a new screen (drawn for those)
    std::string recordFile;
    std::string replayFile;
    int width = 540;  // window size in screen pixels
    int height = 960;
    static constexpr int kMostRenderSide = 4096;
    int renderWidth = 1080;  // logical resolution the game renders at
    int renderHeight = 1920;
    std::vector<std::string> given;  // every argument parsed, in order (a recording keeps them)

    // False with a one-line message in error.
    bool Parse(int argc, const char* const* argv, std::string& error,
               const std::vector<CommandLineOption>& programOptions = {});
    // The engine's options, then the program's.
    static std::string Usage(const std::vector<CommandLineOption>& programOptions = {});
};

// Reads a whole decimal number within [min, max]; false (out untouched) otherwise.
bool ParseOptionInt(const std::string& text, int min, int max, int& out);
