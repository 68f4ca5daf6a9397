#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/World.h"

// What the program's main tells the game about the run it is part of: the game's own options,
// the data directory, and how to end the run. Set on the world before the start scene loads;
// a world without it (a test's) runs no bot, keeps no screenshots and cannot be quit from
// inside.
class GameRun final : public WorldSubsystem {
public:
    struct Options {
        bool autoplay = false;         // the bots play through the pointer
        bool autoplayRewards = false;  // and take the rewarded videos
        int levels = 0;                // autoplay: levels to play before quitting; 0 plays on
        bool validateLevels = false;   // play every level with the bot, report and quit
        bool adsAvailable = true;      // false: rewarded videos never become ready
        std::string shotsDir;  // a PNG each time a new screen shows; empty: none. The engine's
                               // option (it draws for the pictures), copied here by main
    };

    explicit GameRun(World&) {}

    void Configure(Options value, std::string dataDir, std::function<void(int)> quit) {
        options = std::move(value);
        dataDirectory = std::move(dataDir);
        quitRun = std::move(quit);
    }

    const Options& GetOptions() const { return options; }
    const std::string& DataDirectory() const { return dataDirectory; }
    // Ends the run after the current frame with the exit code.
    void RequestQuit(int exitCode) {
        if (quitRun) {
            quitRun(exitCode);
        }
    }

    // Start-up points the run's statistics record (the first time each is reached).
    void SetMilestoneSink(std::function<void(std::string_view)> sink) {
        milestoneSink = std::move(sink);
    }
    void Milestone(std::string_view name) {
        if (milestoneSink) {
            milestoneSink(name);
        }
    }

private:
    Options options;
    std::string dataDirectory;
    std::function<void(int)> quitRun;
    std::function<void(std::string_view)> milestoneSink;
};
