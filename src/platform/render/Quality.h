#pragma once

#include <string>
#include <vector>

#include "platform/scene/World.h"

// Rendering quality levels, cheapest first. The game's quality manager picks one by index for
// its world (world.Subsystem<Quality>()); each world starts at the top level until its game
// chooses. What the device affords is the GL context's, and so the same for every world.
class Quality final : public WorldSubsystem {
public:
    struct Level {
        std::string name;
        int shadowMapSize;  // texels per side of the shadow map; 0 turns shadows off
        float renderScale;  // fraction of the render resolution the 3D scene is drawn at
        int msaaSamples;    // samples per pixel of the scene target; 0 for none
    };

    static const std::vector<Level>& Levels();
    static int Count();
    // Caps every level at what the device affords (-1 leaves a setting as the level has it). A
    // software renderer spends nearly half of a frame resolving multisampled pixels, and a
    // shadow map of more than 1024 texels a side costs it more than it shows on a phone-sized
    // frame.
    static void LimitForDevice(int maxMsaaSamples, int maxShadowMapSize);

    explicit Quality(World&) {}

    // Out-of-range indices are clamped to the nearest level.
    void SetLevel(int index);
    int LevelIndex() const { return index; }
    // The chosen level with the device's limits applied.
    Level Current() const;

private:
    int index = 2;  // desktops start at the top level until the game chooses
};
