#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/WorldFixture.h"

// A fresh world drawn offscreen at the default logical resolution. The window (and its GL
// context) is opened once per test program and kept, as the game keeps one for its whole run.
class RenderFixture : public WorldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scene and steps it; false when it does not load.
    bool LoadScene(const std::string& path, int frames = 3);
    void Render() { Step(); }

    // The frame as a picture: top row first.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
        // (x, y) in logical pixels from the bottom left, as the game counts them.
        glm::vec3 At(int x, int y) const;
        // Mean colour over a rectangle given by its bottom-left corner and size.
        glm::vec3 Mean(int x, int y, int w, int h) const;
    };
    Frame Capture();

    Renderer* renderer = nullptr;
};

// Distance between colours in 0..1 channels.
float ColorDistance(const glm::vec3& a, const glm::vec3& b);
