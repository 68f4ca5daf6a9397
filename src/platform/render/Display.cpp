/*
 * Holds the logical and render sizes and maps between window pixels and logical pixels. Fit works
 * out the letterbox, whose two methods are each other's inverse and turn y over.
 */
#include "platform/render/Display.h"

#include <algorithm>
#include <cmath>

namespace {
// Large enough for any phone or monitor, small enough for every GL implementation's textures.
constexpr int kMaxRenderSide = 4096;
}  // namespace

void Display::SetLogicalSize(int newWidth, int newHeight) {
    // At least 1, so that dividing by a size, as an aspect ratio does, stays defined.
    width = std::max(1, newWidth);
    height = std::max(1, newHeight);
}

glm::vec2 Display::Letterbox::WindowToLogical(glm::vec2 window, int logicalHeight) const {
    const glm::vec2 inFrame = (window - offset) / scale;
    return {inFrame.x, static_cast<float>(logicalHeight) - inFrame.y};
}

glm::vec2 Display::Letterbox::LogicalToWindow(glm::vec2 logical, int logicalHeight) const {
    const glm::vec2 flipped{logical.x, static_cast<float>(logicalHeight) - logical.y};
    return offset + flipped * scale;
}

Display::Letterbox Display::Fit(int logicalWidth, int logicalHeight, int windowWidth,
                                int windowHeight) {
    Letterbox box;
    if (logicalWidth <= 0 || logicalHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        // The default scale of 1 keeps WindowToLogical's division valid.
        return box;
    }
    // The tighter side decides: 1080 x 1920 in a 1920 x 1080 window gives 0.5625, a frame 607.5
    // wide and a left offset of 656.
    box.scale = std::min(static_cast<float>(windowWidth) / logicalWidth,
                         static_cast<float>(windowHeight) / logicalHeight);
    box.size = {logicalWidth * box.scale, logicalHeight * box.scale};
    // Whole pixels, so the frame's edges are sharp.
    box.offset = {std::floor((windowWidth - box.size.x) * 0.5f),
                  std::floor((windowHeight - box.size.y) * 0.5f)};
    return box;
}

void Display::SetRenderResolution(int newWidth, int newHeight, bool newFullscreen) {
    // The lower limit also keeps a request from becoming 0, which means following the logical
    // size.
    renderResolution = {std::clamp(newWidth, 1, kMaxRenderSide),
                        std::clamp(newHeight, 1, kMaxRenderSide)};
    fullscreen = newFullscreen;
    // Counts repeated requests for the same size too.
    ++generation;
}

glm::ivec2 Display::RenderResolution() const {
    if (renderResolution.x <= 0) {
        return {width, height};
    }
    return renderResolution;
}
