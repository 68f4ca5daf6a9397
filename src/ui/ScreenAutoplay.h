#pragma once

#include <glm/vec2.hpp>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/World.h"

class SceneObject;

// The screen-driving half of the autoplay bot: between levels it taps through the screens like
// a player, through the pointer (ScreenTapTargets says where), and with a level budget it ends
// the run once that many levels have ended and the menu after the last one has settled. Play on
// the HUD belongs to the gameplay bot. Started by the screen manager when the game runs with
// --autoplay.
class ScreenAutoplay final : public WorldSubsystem {
public:
    struct Settings {
        bool takeRewards = false;  // press the rewarded-video buttons
        int levels = 0;            // levels to see to their result; 0 plays on
        bool quitWhenDone = true;  // ask the application to end once the budget is spent
    };

    explicit ScreenAutoplay(World& world);
    ~ScreenAutoplay() override;

    // Starts driving; until then the subsystem does nothing.
    void Start(const Settings& settings);
    bool Running() const { return system != 0; }

    int LevelsEnded() const { return levelsEnded; }
    int Taps() const { return taps; }
    bool Done() const { return done; }

private:
    void Update();
    void CountResults();

    World& world;
    World::SystemId system = 0;
    Settings settings;
    bool holding = false;
    glm::vec2 heldAt{0.0f};
    double nextTapAt = 0.0;  // real seconds
    int taps = 0;
    int levelsEnded = 0;
    bool done = false;
    double doneAt = 0.0;
    ObjectRef<SceneObject> lastResult;
};
