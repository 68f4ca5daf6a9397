#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimationController.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/base/Log.h"
#include "support/WorldFixture.h"

// A world whose assets are the small controllers, clips and screens beside these tests.
class AnimationFixture : public WorldFixture {
protected:
    void SetUp() override {
        ResourceLoader::SetRoot(std::string(STAGESTRIKE_ASSET_DIR) +
                                "/../tests/platform/animation/assets");
    }
    void TearDown() override { ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR); }

    AnimationController& AddController(SceneObject& object, const std::string& path) {
        auto& controller = object.AddComponent<AnimationController>();
        controller.SetController(path);
        return controller;
    }
};

// Writes down every "Tick" event it receives: its argument and the state the controller was in.
class TickRecorder : public Component {
public:
    STAGESTRIKE_COMPONENT(TickRecorder)

    std::vector<int> ticks;
    std::vector<std::string> states;
    int disableAt = -1;  // the tick whose handler disables the controller

    void Operations(OperationList& operations) override {
        operations.AddInt("Tick", [this](int value) {
            ticks.push_back(value);
            auto* controller = Object().GetComponent<AnimationController>();
            states.emplace_back(controller->CurrentStateName());
            if (value == disableAt) {
                controller->SetEnabled(false);
            }
        });
    }
};
