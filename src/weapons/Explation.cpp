#include "weapons/Explation.h"

#include "gameplay/AICharacter.h"
#include "gameplay/PropTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "services/VFXManager.h"
#include "weapons/ExplosionController.h"

void Explation::Fields(FieldVisitor& v) {
    Field(v, "OriginalMesh", OriginalMesh);
    Field(v, "DestructMesh", DestructMesh);
    Field(v, "ExplationForce", ExplationForce);
    Field(v, "ExplationRadius", ExplationRadius);
    Field(v, "UpwardsModifier", UpwardsModifier);
    Field(v, "forceMode", forceMode);
    Field(v, "ParticlePoint", ParticlePoint);
    Field(v, "vFXID", vFXID);
    Field(v, "OneTime", OneTime);
}

void Explation::Operations(OperationList& ops) {
    ops.Add("Explasion", [this] { Explasion(); });
}

void Explation::OnFirstRun() {
    for (const ObjectRef<SceneObject>& piece : DestructMesh) {
        if (SceneObject* object = piece.Get()) {
            object->SetActive(false);
            if (RigidBody* body = object->GetComponent<RigidBody>()) {
                body->SetKinematic(true);
            }
        }
    }
}

void Explation::Explasion() {
    if (OneTime) {
        return;
    }
    OneTime = true;
    if (SceneObject* model = OriginalMesh.Get()) {
        model->SetActive(false);
    }
    if (VFXManager* effects = VFXManager::Instance.Get(); effects != nullptr && ParticlePoint) {
        effects->SetVFX(vFXID, ParticlePoint->Position(), glm::vec3(0.0f), nullptr);
    }
    for (const ObjectRef<SceneObject>& piece : DestructMesh) {
        if (SceneObject* object = piece.Get()) {
            object->SetActive(true);
            if (RigidBody* body = object->GetComponent<RigidBody>()) {
                body->SetKinematic(false);
            }
        }
    }
    const glm::vec3 centre = Object().Position();
    for (Collider* collider :
         Physics::OverlapSphere(centre, ExplationRadius, Physics::kAllLayers)) {
        SceneObject& object = collider->Object();
        if (AICharacter* enemy = object.Root()->GetComponent<AICharacter>();
            enemy != nullptr && !enemy->Used) {
            enemy->OpenRagDoll();
        }
        if (PropTrigger* trigger = object.GetComponent<PropTrigger>()) {
            if (ExplosionController* prop = trigger->explosionController.Get()) {
                prop->SwapToFragments();
            }
        }
        if (RigidBody* body = object.GetComponent<RigidBody>()) {
            body->AddExplosionForce(ExplationForce, centre, ExplationRadius, UpwardsModifier,
                                    forceMode);
        }
    }
}
