#pragma once

#include <string>
#include <vector>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/World.h"

class SceneObject;

// Writes a PNG of the display each time a new screen or popup becomes active, once its intro has
// played, as <directory>/<counter>-<screen name>.png (counter from 001). The directory comes
// from the game's --shots option; without it, or without a renderer, nothing is written.
class ScreenShots final : public WorldSubsystem {
public:
    explicit ScreenShots(World& world);
    ~ScreenShots() override;

    void SetDirectory(std::string directory);
    const std::string& Directory() const { return directory; }

    // The screen manager calls this when it activates a screen.
    void ScreenShown(SceneObject& screen);

    // Files written so far, in order.
    const std::vector<std::string>& Written() const { return written; }

private:
    struct Pending {
        ObjectRef<SceneObject> screen;
        std::string file;
        double dueTime;  // real seconds, so a frozen game still gets its pictures
    };
    void Update();

    World& world;
    World::SystemId system = 0;
    std::string directory;
    int counter = 0;
    std::vector<Pending> pending;
    std::vector<std::string> written;
};
