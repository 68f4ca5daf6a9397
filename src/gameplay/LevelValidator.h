#pragma once

#include <string>
#include <vector>

class World;

// Plays levels of the level list with the autoplay bot in a world that is never drawn, and
// checks their content: that the level builds (environment, stages, waypoints, enemies, gate,
// weapon, sky and water) and that from every stage's stand point, where the camera stands, a ray
// to each of the stage's enemies and explosive barrels meets no scenery.
class LevelValidator {
public:
    struct Settings {
        std::string dataDirectory;  // where the run keeps its settings; a fresh folder
        float frameSeconds = 1.0f / 60.0f;
        double timeLimit = 120.0;  // game seconds a level may take before it counts as stuck
        std::vector<int> only;     // level indices to play; empty plays the whole list
    };

    // What was found for one level.
    struct Check {
        int index = 0;
        std::string level;
        int stages = 0;
        int enemies = 0;
        std::string weapon;
        std::string result;     // "won", "lost", "stuck" or "broken"
        double gameTime = 0.0;  // seconds from the start of play to the result
        int shots = 0;
        int hits = 0;         // enemies felled
        int barrels = 0;      // explosive barrels set off
        int barrelFells = 0;  // enemies felled in the frames a barrel went off
        int crates = 0;       // breakable props broken
        std::vector<std::string> errors;
        std::string ToJson() const;
    };

    // Boots the start scene and plays the levels; false with a message when the game itself
    // could not start.
    bool Run(const Settings& settings, std::vector<Check>& checks, std::string& error);

    static std::string Table(const std::vector<Check>& checks);

    // The command: plays every level, prints the table and one JSON line per level; the exit
    // status is 0 when every level was won without a content error.
    static int Main(const std::string& dataDirectory);
};
