#include "platform/render/Display.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

namespace {

struct DisplayState {
    int width = 1080;
    int height = 1920;
    glm::ivec2 renderResolution{0, 0};  // 0: follow the logical size
    bool fullscreen = false;
    int generation = 0;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

// Large enough for any phone or monitor, small enough for every GL implementation's textures.
constexpr int kMaxRenderSide = 4096;

}  // namespace

namespace Display {

int Width() {
    return State().width;
}
int Height() {
    return State().height;
}

void SetLogicalSize(int width, int height) {
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

glm::vec2 Letterbox::WindowToLogical(glm::vec2 window, int logicalHeight) const {
    const glm::vec2 inFrame = (window - offset) / scale;
    return {inFrame.x, static_cast<float>(logicalHeight) - inFrame.y};
}

glm::vec2 Letterbox::LogicalToWindow(glm::vec2 logical, int logicalHeight) const {
    const glm::vec2 flipped{logical.x, static_cast<float>(logicalHeight) - logical.y};
    return offset + flipped * scale;
}

Letterbox Fit(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight) {
    Letterbox box;
    if (logicalWidth <= 0 || logicalHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return box;
    }
    box.scale = std::min(static_cast<float>(windowWidth) / logicalWidth,
                         static_cast<float>(windowHeight) / logicalHeight);
    box.size = {logicalWidth * box.scale, logicalHeight * box.scale};
    // Whole pixels, so the frame's edges are sharp.
    box.offset = {std::floor((windowWidth - box.size.x) * 0.5f),
                  std::floor((windowHeight - box.size.y) * 0.5f)};
    return box;
}

void SetRenderResolution(int width, int height, bool fullscreen) {
    DisplayState& state = State();
    state.renderResolution = {std::clamp(width, 1, kMaxRenderSide),
                              std::clamp(height, 1, kMaxRenderSide)};
    state.fullscreen = fullscreen;
    ++state.generation;
}

glm::ivec2 RenderResolution() {
    const DisplayState& state = State();
    if (state.renderResolution.x <= 0) {
        return {state.width, state.height};
    }
    return state.renderResolution;
}

bool WantsFullscreen() {
    return State().fullscreen;
}
int ResolutionGeneration() {
    return State().generation;
}

}  // namespace Display
