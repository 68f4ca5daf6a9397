#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"

class AICharacter;
class Material;
class SetupCharacter;

// One stage of a level: the waypoints the character walks through, the point it faces while the
// stage is current, the enemy placeholders, the gate before the last stage and the floor.
class StageParent : public Component {
public:
    STAGESTRIKE_COMPONENT(StageParent)

    ObjectRef<SceneObject> ParentCameraWaypoint;  // its children, in order, are the waypoints
    ObjectRef<SceneObject> CameraLookAtPoint;
    ObjectRef<SceneObject> EnemysParent;  // its children are the enemy placeholders
    std::vector<ObjectRef<SetupCharacter>> Enemys;
    std::vector<ObjectRef<AICharacter>> EnemysCharacter;  // created enemies, placeholder order
    ObjectRef<SceneObject> LovesPoseShowroomPointsParent;
    ObjectRef<SceneObject> ParadiseGateObject;  // has an AnimationController with "Gate"
    bool IsFinal = false;
    AssetRef<Material> FloorMaterial;
    ObjectRef<SceneObject> Floor;
    int32_t MaterialIndex = 0;
    AssetRef<Material> material;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Replaces the placeholders by enemies, one template load after another.
    TimedRoutine CurrentStageCharacterSpawn();
    TimedRoutine GetResourcesNameInstance(std::string resources, glm::vec3 SpawnPoint,
                                          glm::vec3 SpawnEuler, int index);
    // How often the floor texture repeats per unit of the floor's world scale.
    static constexpr float kTilesPerUnitOfScale = 2.22f;

    // Tiles the floor's own material by the floor's size.
    void AutoTileSize();

    // The waypoints in child order (empty without a ParentCameraWaypoint).
    std::vector<SceneObject*> Waypoints() const;
};
