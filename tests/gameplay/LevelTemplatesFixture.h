/*
 * Writes a complete playable level into the fixture's asset folder and runs the game's set-up
 * routine on it. SetUp creates the templates and then points the level manager and the game at
 * them, but builds nothing itself. A test can therefore still change the list or the files before
 * it calls SetUpLevel, which starts the routine and steps the world until the level is ready.
 * Tests compare against the names, positions and sizes in these templates, so a change here has to
 * be carried over to them.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/GameplayFixture.h"

// A level from templates of the fixture's asset folder: two enemy kinds, a weapon, and an
// environment whose stage 0 has placeholders of kinds 1, 0, 1, whose stage 1 has none, and whose
// stage 2 has one placeholder of a kind whose template is missing beside one that exists.
class LevelTemplatesFixture : public GameplayFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: it points the resource loader at the asset folder, writes
        // the enemy animation used below and creates the level manager and the game.
        GameplayFixture::SetUp();
        // Only these two kinds get a template; the third entry of the enemy list below stays
        // without one on purpose of the skip case.
        for (const char* kind : {"Grunt", "Boss"}) {
            // The kind becomes both the file name and the object's name, and Kind reads the latter
            // to tell which template an enemy came from.
            WriteAsset(std::string("Characters/Enemy/") + kind,
                       std::string(R"({"name": ")") + kind + R"(", "components": [
                {"type": "AICharacter", "fields": {"AnimationWalkID": "Walk",
                                                   "AnimationAttackID": "Attack"}},
                {"type": "AnimationController", "fields": {"Controller": "Animations/Enemy"}}],
                "children": [{"name": "Torso", "position": [0, 0.9, 0], "components": [
                  {"type": "BoxCollider", "fields": {"size": [0.5, 1.6, 0.4]}},
                  {"type": "RigidBody", "fields": {"mass": 10}}]}]})");
        }
        // The capacity of 7 and the start position are compared with the finished weapon by the
        // tests.
        WriteAsset("Weapons/TestGun", R"({"name": "TestGun", "components": [
            {"type": "Drill", "fields": {"ResourcesName": "TestGun", "weaponType": "Drill",
                                         "MagazineCapacity": 7, "StartPos": [0.2, -0.3, 0.8]}}]})");
        // Object references in the fields are paths that start below the level's root, such as
        // Stage0/Waypoints, so renaming an object means changing the paths that lead to it. The
        // placeholders in stage 0 have different positions and rotations, which lets a test notice
        // enemies put in the wrong order.
        WriteAsset("Levels/Test", R"({"name": "Test",
            "components": [{"type": "EnvrionmentController",
                            "fields": {"stageParents": ["Stage0", "Stage1", "Stage2"]}}],
            "children": [
              {"name": "Stage0", "components": [{"type": "StageParent", "fields": {
                  "ParentCameraWaypoint": "Stage0/Waypoints", "CameraLookAtPoint": "Stage0/Look",
                  "EnemysParent": "Stage0/Enemies", "Floor": "Stage0/Floor",
                  "FloorMaterial": "Materials/Floor"}}],
               "children": [
                 {"name": "Waypoints", "children": [{"name": "A", "position": [1, 0, 2]},
                                                    {"name": "B", "position": [1, 0, 8]}]},
                 {"name": "Look", "position": [0, 1, 20]},
                 {"name": "Floor", "scale": [10, 1, 4], "components": [
                    {"type": "MeshRenderer", "fields": {"mesh": "Plane",
                                                        "materials": ["Materials/Floor"]}}]},
                 {"name": "Enemies", "children": [
                    {"name": "P0", "position": [-2, 0, 14], "rotation": [0, 180, 0],
                     "components": [{"type": "SetupCharacter", "fields": {"enemyCharacterID": 1}}]},
                    {"name": "P1", "position": [0, 0, 15], "rotation": [0, 170, 0],
                     "components": [{"type": "SetupCharacter", "fields": {"enemyCharacterID": 0}}]},
                    {"name": "P2", "position": [2, 0, 14], "rotation": [0, 190, 0],
                     "components": [{"type": "SetupCharacter", "fields": {"enemyCharacterID": 1}}]}
                 ]}]},
              {"name": "Stage1", "components": [{"type": "StageParent", "fields": {
                  "ParentCameraWaypoint": "Stage1/Waypoints", "CameraLookAtPoint": "Stage1/Look",
                  "EnemysParent": "Stage1/Enemies"}}],
               "children": [{"name": "Waypoints", "children": [{"name": "C", "position": [0, 0, 30]}]},
                            {"name": "Look", "position": [0, 1, 45]}, {"name": "Enemies"}]},
              {"name": "Stage2", "components": [{"type": "StageParent", "fields": {
                  "ParentCameraWaypoint": "Stage2/Waypoints", "CameraLookAtPoint": "Stage2/Look",
                  "EnemysParent": "Stage2/Enemies"}}],
               "children": [{"name": "Waypoints", "children": [{"name": "D", "position": [0, 0, 60]}]},
                            {"name": "Look", "position": [0, 1, 75]},
                            {"name": "Enemies", "children": [
                    {"name": "Q0", "position": [0, 0, 72],
                     "components": [{"type": "SetupCharacter", "fields": {"enemyCharacterID": 2}}]},
                    {"name": "Q1", "position": [1, 0, 74],
                     "components": [{"type": "SetupCharacter", "fields": {"enemyCharacterID": 0}}]}
                 ]}]}
            ]})");
        std::filesystem::create_directories(assets.Path() + "/Materials");
        // Written directly, because WriteAsset would add .json to the name. The material sets no
        // tiling, so a test can tell the shared material from the floor's own copy.
        std::ofstream(assets.Path() + "/Materials/Floor.material") << R"({"kind": "Lit"})";

        // Placeholders choose from this list by position: 0 is Grunt, 1 is Boss and 2 is Ghost.
        // The enum values do not identify an entry, as Grunt and Ghost share one.
        levels->EnemyCharacter = {{"Grunt", LevelManager::EnemyCharacterID::Enemy1, "Grunt"},
                                  {"Boss", LevelManager::EnemyCharacterID::EnemySchoolBoss, "Boss"},
                                  {"Ghost", LevelManager::EnemyCharacterID::Enemy1, "Ghost"}};
        LevelManager::Level level;
        level.ElementName = "Test";
        level.LevelEnvrionmentPrefab = AssetRef<Template>("Levels/Test");
        // Matches the weaponType in the TestGun template, the only entry in the game's weapon
        // list.
        level.CurrentLevelWeapon = GameManager::WeaponType::Drill;
        // Replaces the three empty levels made by the base fixture with two equal playable ones.
        levels->levelControl.levels = {level, level};
        game->Weapons = {AssetRef<Template>("Weapons/TestGun")};
    }

    // Steps for at most 120 frames and returns false if the level is not ready by then. Readiness
    // is checked before the first step, so a level that already counts as ready after the routine
    // has started takes no frame at all.
    bool SetUpLevel() {
        game->StartRoutine(game->GameSetup());
        for (int i = 0; i < 120 && !game->LevelReady(); ++i) {
            Step();
        }
        return game->LevelReady();
    }

    // The reference must point to a living enemy, as it is followed without a check.
    std::string Kind(const ObjectRef<AICharacter>& enemy) const { return enemy->Object().Name(); }
};
