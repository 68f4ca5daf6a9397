#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"

class AnimationController;
class Collider;
class Material;
class RigidBody;

// An enemy: while the player may act and its stage is the active one it walks straight at the
// character over the ground plane, and within reach it attacks and the level is lost. A hit
// fells it as a ragdoll: the animation freezes, physics takes the body parts over, the death
// materials go on, and the level's count of felled enemies moves on.
class AICharacter final : public Component {
public:
    STAGESTRIKE_COMPONENT(AICharacter)

    bool Used = false;  // felled, or claimed by a hit that is felling it
    ObjectRef<AnimationController> animator;
    std::vector<ObjectRef<RigidBody>> rigidbodies;  // the ragdoll's body parts
    std::vector<ObjectRef<Collider>> colliders;
    int32_t WhichStageIndexChar = 0;
    float MoveSpeed = 0.0f;       // world units per second
    float NearByDistance = 3.0f;  // reach, world units over the ground plane
    std::string AnimationWalkID;
    std::string AnimationAttackID;
    AssetRef<Material> DeathBodyMaterial;
    AssetRef<Material> DeathFaceMaterial;
    ObjectRef<SceneObject> Body;
    ObjectRef<SceneObject> Face;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void FrameTick() override;
    void WalkToTarget();
    void OpenRagDoll();
    void CloseRagDoll();

    // Felled bodies topple at once instead of standing until gravity wins: each part starts
    // moving away from the character, the higher parts faster. Metres per second at the head.
    float FallStartSpeed = 0.0f;

protected:
    void OnFirstRun() override;

private:
    void StartFall();
    // Sound only: a thud each time the body lands hard, for a few seconds after the fall.
    TimedRoutine ListenForThuds();
    // Light only: the struck body glows for a moment and fades.
    TimedRoutine HitFlash();
};
