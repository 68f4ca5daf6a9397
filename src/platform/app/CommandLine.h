#pragma once

#include <optional>
#include <string>
#include <vector>

// The options of the game binary. Parse() fills them and reports the first problem as one line.
struct CommandLine {
    bool help = false;
    bool headless = false;
    bool drawEveryFrame = false;  // headless: draw every frame, not only those pictures are of
    bool fullscreen = false;
    bool dumpSettings = false;
    bool autoplay = false;
    bool autoplayRewards = false;
    bool debugDraw = false;
    int levels = 0;                // autoplay: levels to play before exiting; 0 plays on
    int frames = 0;                // frames to run before exiting; 0 runs until quit
    std::optional<float> fixedDt;  // seconds per frame, unpaced; otherwise real time
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string assetDir;
    std::string scene;       // a scene of assets/Scenes to start with instead of the first
    std::string screenshot;  // PNG of the last frame
    std::string shotsDir;    // a PNG each time a new screen becomes active
    std::string recordFile;
    std::string replayFile;
    std::string ads = "available";  // or "unavailable"
    int width = 540;                // window size in screen pixels
    int height = 960;
    int renderWidth = 1080;  // logical resolution the game renders at
    int renderHeight = 1920;

    // False with a one-line message in error.
    bool Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage();
};
