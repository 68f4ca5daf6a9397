#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/World.h"

class AICharacter;
class Explation;
class GameManager;

// The playing half of the autoplay bot. During play it does what a player does, through the
// pointer only: it picks the nearest standing enemy of the active stage (or, when enemies crowd
// round an explosive barrel, the barrel), presses at its screen point, drags to keep the weapon on
// it while it stands, and releases. It never touches the game's state to fell anything; it only
// reads what a player could see.
//
// For every level that ends it writes one line of JSON to standard output:
//   {"event":"level_end","level":L,"result":"won"|"lost","game_time":T,"shots":S,"enemies":E,
//    "coins":C}
// with L the level number shown to the player, T the game seconds from the start of play to the
// result, S the shots fired, E the enemies felled and C the change of the coin balance by the
// time the level is cleared (what its result screen paid).
//
// Without a screen manager (a start scene without screens) it also does the screens' part: it
// switches the controls on once the level is set up, rebuilds the level after each result, and
// ends the run after the level budget.
class GameplayAutoplay final : public WorldSubsystem {
public:
    struct Settings {
        int levels = 0;            // levels to play when it runs the screens' part; 0 plays on
        bool quitWhenDone = true;  // ask the application to end once the budget is spent
        bool printReports = true;  // the level lines on standard output
        // Without screens: build the next level after each result. Off, whoever runs the bot
        // builds the levels it wants played.
        bool rebuildAfterResult = true;
    };

    // What the bot reports of one level.
    struct LevelReport {
        int level = 0;
        bool won = false;
        double gameTime = 0.0;  // seconds
        int shots = 0;
        int enemies = 0;
        int coins = 0;
        std::string ToJson() const;
    };

    explicit GameplayAutoplay(World& world);
    ~GameplayAutoplay() override;

    void Start(const Settings& settings);
    bool Running() const { return system != 0; }

    int LevelsEnded() const { return levelsEnded; }
    const std::optional<LevelReport>& LastReport() const { return lastReport; }
    int Presses() const { return presses; }

private:
    void Update();
    void Play(GameManager& game);
    void TrackLevel(GameManager& game);
    void Report();
    void Release();
    AICharacter* PickTarget(GameManager& game) const;
    Explation* PickBarrel(GameManager& game) const;

    World& world;
    World::SystemId system = 0;
    Settings settings;

    // The pointer as the bot holds it.
    bool holding = false;
    glm::vec2 pointer{0.0f};
    ObjectRef<SceneObject> target;
    std::vector<ObjectRef<Explation>> barrels;  // the level's, gathered when play starts
    double pressedAt = 0.0;                     // game seconds
    int presses = 0;

    // The level being followed.
    enum class Phase { Waiting, Playing, Ended };
    Phase phase = Phase::Waiting;
    LevelReport current;
    double playStartedAt = 0.0;
    int coinsAtStart = 0;
    int levelsEnded = 0;
    std::optional<LevelReport> lastReport;
    bool reportPending = false;
    bool rebuilding = false;
};
