#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "gameplay/WeaponType.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class Material;

// The level list, the player's place in it and the enemy catalogue. Levels are played in list
// order until the player has passed the end of the list, then drawn at random, never the level
// just played twice in a row. The position is stored at once whenever it changes.
class LevelManager : public Component {
public:
    STAGESTRIKE_COMPONENT(LevelManager)

    enum class EnemyCharacterID : int32_t { Enemy1 = 0, EnemySchoolBoss = 1 };
    // The name of the animation bool a newly spawned enemy has set.
    enum class AICharacterAnimationID : int32_t { Idle = 0 };

    struct Level {
        std::string ElementName;  // a label; no behaviour
        AssetRef<Template> LevelEnvrionmentPrefab;
        WeaponType CurrentLevelWeapon = WeaponType::None;
        glm::vec4 FogColor{1.0f};  // red, green, blue, alpha, 0 to 1
        AssetRef<Material> SkyboxMaterial;
        AssetRef<Material> Water;

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, ElementName);
            STAGESTRIKE_FIELD(v, LevelEnvrionmentPrefab);
            STAGESTRIKE_FIELD(v, CurrentLevelWeapon);
            STAGESTRIKE_FIELD(v, FogColor);
            STAGESTRIKE_FIELD(v, SkyboxMaterial);
            STAGESTRIKE_FIELD(v, Water);
        }
    };

    struct LevelControl {
        std::vector<Level> levels;

        void Fields(FieldVisitor& v) { STAGESTRIKE_FIELD(v, levels); }
    };

    // An entry of the enemy catalogue; entry k describes enemy kind k.
    struct Character {
        std::string ElementName;
        LevelManager::EnemyCharacterID EnemyCharacterID = LevelManager::EnemyCharacterID::Enemy1;
        std::string ResourcesName;  // joined to the enemy folder of AppValueController

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, ElementName);
            STAGESTRIKE_FIELD(v, EnemyCharacterID);
            STAGESTRIKE_FIELD(v, ResourcesName);
        }
    };

    static ObjectRef<LevelManager> Instance;

    std::vector<Character> EnemyCharacter;
    LevelControl levelControl;
    Level CurrentLevel;
    std::string StoredKey_LEVELINDEX = "LEVELINDEX";
    std::string StoredKey_ACTUALINDEX = "ACTUALINDEX";
    int32_t LevelIndex = 0;      // index of the current level in the list
    int32_t ActualIndex = 0;     // levels passed, won or skipped; shown plus one
    int32_t StageIndex = 0;      // the stage the character is at or walking to; not stored
    int32_t LastStageIndex = 0;  // the stage the character last left; not stored

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void CheckAndUpdateLevelControl();
    void GetLevelData();
    void SaveLevel();
    void NextLevel();

protected:
    void OnCreated() override;
    void OnFirstRun() override;
};

STAGESTRIKE_ENUM_NAMES(LevelManager::EnemyCharacterID, "Enemy1", "EnemySchoolBoss");
STAGESTRIKE_ENUM_NAMES(LevelManager::AICharacterAnimationID, "Idle");
