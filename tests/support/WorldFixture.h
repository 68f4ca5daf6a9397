#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"

// A fresh world per test, stepped with a fixed frame time.
class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    void Step(int frames = 1, float dt = kFrameTime) {
        for (int i = 0; i < frames; ++i) {
            world->Step(dt);
        }
    }
    // Steps whole frames until at least the given game seconds have passed.
    void Advance(float seconds, float dt = kFrameTime) {
        const double end = world->Time().time + seconds - 1e-6;
        while (world->Time().time < end) {
            world->Step(dt);
            if (world->Time().timeScale == 0.0f) {
                break;
            }
        }
    }
    SceneObject& Create(const std::string& name, SceneObject* parent = nullptr) {
        return world->CreateObject(name, parent);
    }
    // The world's pointer, which starts released with nothing pending in every test.
    Pointer& Input() { return world->Subsystem<Pointer>(); }
    // The world's logical display, which starts at the default size in every test.
    Display& Screen() { return world->Subsystem<Display>(); }

    std::unique_ptr<World> world = std::make_unique<World>();
};

// A folder under the system's temporary directory, removed with the object.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};
