#pragma once

#include <string>
#include <vector>

// Rendering quality levels, cheapest first. The game's quality manager picks one by index.
namespace Quality {

struct Level {
    std::string name;
    int shadowMapSize;  // texels per side of the shadow map; 0 turns shadows off
    float renderScale;  // fraction of the render resolution the 3D scene is drawn at
    int msaaSamples;    // samples per pixel of the scene target; 0 for none
};

const std::vector<Level>& Levels();
int Count();
// Out-of-range indices are clamped to the nearest level.
void SetLevel(int index);
int LevelIndex();
// Caps every level at what the device affords (-1 leaves a setting as the level has it). A
// software renderer spends nearly half of a frame resolving multisampled pixels, and a shadow
// map of more than 1024 texels a side costs it more than it shows on a phone-sized frame.
void LimitForDevice(int maxMsaaSamples, int maxShadowMapSize);
// The chosen level with the device's limits applied.
const Level& Current();

}  // namespace Quality
