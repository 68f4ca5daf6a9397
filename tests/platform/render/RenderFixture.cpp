/*
 * Opens one headless window on first use and keeps it for the whole run, so a failed open is
 * remembered too and fails each later SetUp. SetUp attaches a renderer to the fixture's world,
 * stepping the world draws it, and Capture copies out the frame last drawn. A change to the scene
 * therefore shows in a Capture only after another step.
 */
#include "RenderFixture.h"

#include <glm/geometric.hpp>

#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/resources/SceneLoader.h"

namespace {
Window* SharedWindow() {
    static std::unique_ptr<Window> window = [] {
        Window::Settings settings;
        settings.headless = true;
        return Window::Open(settings);
    }();
    return window.get();
}
}  // namespace

void RenderFixture::SetUp() {
    ASSERT_NE(SharedWindow(), nullptr) << "no offscreen GL context on this machine";
    renderer = &Renderer::Attach(*world);
    ASSERT_TRUE(renderer->LastFrame().ready);
}

void RenderFixture::TearDown() {
    world.reset();
}

bool RenderFixture::LoadScene(const std::string& path, int frames) {
    if (SceneLoader::Load(*world, path) == nullptr) {
        return false;
    }
    Step(frames);
    return true;
}

RenderFixture::Frame RenderFixture::Capture() {
    Frame frame;
    frame.width = renderer->LogicalSize().x;
    frame.height = renderer->LogicalSize().y;
    frame.rgba = renderer->ReadPixels();
    return frame;
}

glm::vec3 RenderFixture::Frame::At(int x, int y) const {
    // Rows are stored top first while y counts up from the bottom: at height 1920, y 0 is row 1919
    // and y 1919 is row 0.
    const int row = height - 1 - y;
    const size_t i = (static_cast<size_t>(row) * width + x) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
}

glm::vec3 RenderFixture::Frame::Mean(int x, int y, int w, int h) const {
    glm::vec3 sum(0.0f);
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            sum += At(i, j);
        }
    }
    return sum / static_cast<float>(w * h);
}

float ColorDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}
