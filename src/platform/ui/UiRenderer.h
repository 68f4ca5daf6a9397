#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Shader.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiSystem.h"

class World;

// Draws every canvas of a world over the frame, in logical pixels.
class UiRenderer {
public:
    ~UiRenderer();
    bool Prepare();
    // Returns the number of draw calls.
    int Render(const World& world, glm::ivec2 logicalSize);
    // The same for a draw list already made.
    int Render(const std::vector<UiSystem::DrawEntry>& entries, glm::ivec2 logicalSize);

private:
    Shader pictureShader;
    Shader textShader;
    Shader plainShader;
    UiMeshBuilder builder;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    // Widgets sample their pictures clamped to the edge, whatever the texture's own wrap.
    unsigned pictureSampler = 0;
    unsigned glyphSampler = 0;
    unsigned enlargedSampler = 0;  // for pictures never drawn smaller than they are
};
