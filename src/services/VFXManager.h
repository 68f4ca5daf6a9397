#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

// Shows particle effects by identifier: looks the effect up in its table, loads its template
// from "VFX" asynchronously and creates it; the effect then removes itself after its row's time,
// or waits in the cache until the level is cleared.
class VFXManager : public Component {
public:
    STAGESTRIKE_COMPONENT(VFXManager)

    enum class VFXID : int32_t {
        None = 0,
        FireDeath = 1,
        ConfettiDirectionalRainbow = 2,
        CoinPop = 3,  // a felled enemy's burst of coins
    };

    struct VFXList {
        VFXManager::VFXID VFXId = VFXManager::VFXID::None;
        std::string ResourcesName;       // template name inside ResourceFolderName_VFX
        bool AutoDestroyActive = false;  // false: kept until the next clear
        float AutoDestroyTime = 0.0f;    // seconds until the effect removes itself
        glm::vec3 OffSetPos{0.0f};       // world units, added to the requested position
        glm::vec3 OffSetRot{0.0f};       // degrees, added to the requested Euler angles

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, VFXId);
            STAGESTRIKE_FIELD(v, ResourcesName);
            STAGESTRIKE_FIELD(v, AutoDestroyActive);
            STAGESTRIKE_FIELD(v, AutoDestroyTime);
            STAGESTRIKE_FIELD(v, OffSetPos);
            STAGESTRIKE_FIELD(v, OffSetRot);
        }
    };

    static ObjectRef<VFXManager> Instance;

    std::vector<VFXList> vFXLists;
    std::vector<ObjectRef<SceneObject>> cacheVFX;  // effects waiting for the next clear
    std::string ResourceFolderName_VFX = "VFX";

    void Fields(FieldVisitor& v) override;

    // spawnPosition in world units, spawnRotation in degrees; parent may be null. Returns at
    // once; the effect appears when its template has loaded.
    void SetVFX(VFXID vFXID, glm::vec3 spawnPosition, glm::vec3 spawnRotation, SceneObject* parent);
    TimedRoutine CreateVFX_Prefab(VFXID vFXID, glm::vec3 spawnPosition, glm::vec3 spawnRotation,
                                  ObjectRef<SceneObject> parent);
    TimedRoutine SetClearVFX();

protected:
    void OnCreated() override;
};

STAGESTRIKE_ENUM_NAMES(VFXManager::VFXID, "None", "FireDeath", "ConfettiDirectionalRainbow",
                       "CoinPop");
