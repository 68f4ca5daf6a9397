#pragma once

#include <vector>

#include "platform/physics/RigidBody.h"
#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"
#include "services/VFXManager.h"

// An explosive prop. Set off, it swaps its model for loose debris, shows an effect, fells every
// enemy within its radius (whatever their stage), breaks the breakable props there and pushes
// every body there. It explodes once.
class AICharacter;

class Explation : public Component {
public:
    STAGESTRIKE_COMPONENT(Explation)

    ObjectRef<SceneObject> OriginalMesh;
    std::vector<ObjectRef<SceneObject>> DestructMesh;  // debris pieces, each with a rigid body
    float ExplationForce = 0.0f;
    float ExplationRadius = 0.0f;  // world units
    float UpwardsModifier = 0.0f;  // world units below the centre the push seems to come from
    ForceMode forceMode = ForceMode::Force;
    ObjectRef<SceneObject> ParticlePoint;
    VFXManager::VFXID vFXID = VFXManager::VFXID::None;
    bool OneTime = false;
    // Enemies the blast fells are thrown, not merely dropped: metres per second away from the
    // centre (and a share of it upwards), falling off to nothing at the radius.
    float EnemyThrowSpeed = 7.0f;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void Explasion();

protected:
    void OnFirstRun() override;

private:
    void Throw(AICharacter& enemy, const glm::vec3& centre);
};
