#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/LevelManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/EnvrionmentController.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/StageParent.h"
#include "platform/animation/AnimationController.h"
#include "platform/input/Pointer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/storage/SettingsStore.h"
#include "support/WorldFixture.h"

// The fixed objects of a level (level position, game flow, character with its camera and the aim
// pivot, the aim), a small asset folder of its own, and builders for environments and enemies.
class GameplayFixture : public WorldFixture {
protected:
    // Stands in for the first waypoint of a stage; every stage in these tests has its own.
    struct StageSpec {
        std::vector<glm::vec3> waypoints;
        int enemies = 0;
    };

    void SetUp() override {
        ResourceLoader::SetRoot(assets.Path());
        ResourceLoader::ClearCache();
        WriteAsset("Animations/Enemy", R"({
            "parameters": [{"name": "Idle", "type": "bool"}, {"name": "Walk", "type": "bool"},
                           {"name": "Attack", "type": "bool"}],
            "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Attack"}],
            "transitions": [
                {"to": "Attack", "conditions": [{"parameter": "Attack", "is": "true"}]},
                {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "is": "true"}]}
            ]})");
        WriteAsset("Animations/Gate", R"({
            "parameters": [{"name": "Gate", "type": "trigger"}],
            "states": [{"name": "Closed"}, {"name": "Open"}],
            "transitions": [{"from": "Closed", "to": "Open",
                             "conditions": [{"parameter": "Gate", "is": "set"}]}]})");

        SceneObject& cameraObject = Create("Main Camera");
        camera = &cameraObject.AddComponent<Camera>();
        levels = &Create("LevelManager").AddComponent<LevelManager>();
        levels->levelControl.levels.resize(3);
        game = &Create("GameManager").AddComponent<GameManager>();
        SceneObject& characterObject = Create("Character");
        character = &characterObject.AddComponent<Character>();
        character->MoveSpeed = 1.0f;
        character->MoveMaxSpeed = 300.0f;  // 3 units per frame at most, with the fixed smooth time
        character->CameraRotateSpeed = 90.0f;
        character->CameraOffset = glm::vec3(0.0f, 3.0f, 0.0f);
        character->MainCamera = camera;
        firePoint = &Create("FirePoint", &cameraObject);
        aim = &Create("PlayerAimController").AddComponent<PlayerAimController>();
        aim->Player = &characterObject;
        aim->FirePoint = firePoint;
        Step();
    }

    void TearDown() override {
        ResourceLoader::ClearCache();
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    }

    void WriteAsset(const std::string& resourcePath, const std::string& text) {
        const std::filesystem::path file = assets.Path() + "/" + resourcePath + ".json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Stages along +z, each with its waypoints, a look-at point ahead and a gate with the "Gate"
    // trigger; enemies stand 15 units ahead of the stage's first waypoint. The environment
    // becomes the current level, with its standing enemies listed per stage.
    SceneObject& BuildLevel(const std::vector<StageSpec>& specs) {
        SceneObject& root = Create("Environment");
        auto& controller = root.AddComponent<EnvrionmentController>();
        game->stageDatas.clear();
        for (size_t i = 0; i < specs.size(); ++i) {
            SceneObject& stageObject = Create("Stage" + std::to_string(i), &root);
            auto& stage = stageObject.AddComponent<StageParent>();
            SceneObject& waypoints = Create("Waypoints", &stageObject);
            for (size_t w = 0; w < specs[i].waypoints.size(); ++w) {
                Create("W" + std::to_string(w), &waypoints).SetPosition(specs[i].waypoints[w]);
            }
            const glm::vec3 start = specs[i].waypoints.front();
            SceneObject& look = Create("LookAt", &stageObject);
            look.SetPosition(start + glm::vec3(0.0f, 1.0f, 15.0f));
            SceneObject& gate = Create("Gate", &stageObject);
            gate.AddComponent<AnimationController>().SetController("Animations/Gate");
            stage.ParentCameraWaypoint = &waypoints;
            stage.CameraLookAtPoint = &look;
            stage.ParadiseGateObject = &gate;
            controller.stageParents.push_back(&stage);
            game->stageDatas.emplace_back();
            for (int e = 0; e < specs[i].enemies; ++e) {
                AICharacter& enemy = SpawnEnemy(static_cast<int>(i),
                                                start + glm::vec3(e * 2.0f - 2.0f, 0.0f, 15.0f));
                game->stageDatas.back().EnemyChars.push_back(&enemy);
                game->CurrentLevelMaxEnemyCount += 1;
            }
        }
        game->CurrentLevelParentObject = &root;
        character->Object().SetPosition(specs.front().waypoints.front());
        Step();
        return root;
    }

    AICharacter& SpawnEnemy(int stage, glm::vec3 position, float moveSpeed = 2.0f) {
        SceneObject& object = Create("Enemy");
        object.SetPosition(position);
        object.AddComponent<AnimationController>().SetController("Animations/Enemy");
        auto& enemy = object.AddComponent<AICharacter>();
        enemy.WhichStageIndexChar = stage;
        enemy.MoveSpeed = moveSpeed;
        enemy.AnimationWalkID = "Walk";
        enemy.AnimationAttackID = "Attack";
        return enemy;
    }

    // Steps until the character's walk has ended (or the frames run out); false if it has not.
    bool WalkToEnd(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (!character->IsMoveable) {
                return true;
            }
        }
        return false;
    }

    void SetControls(bool active) { aim->Active = active; }

    TemporaryDirectory assets;
    Camera* camera = nullptr;
    LevelManager* levels = nullptr;
    GameManager* game = nullptr;
    Character* character = nullptr;
    PlayerAimController* aim = nullptr;
    SceneObject* firePoint = nullptr;
};
