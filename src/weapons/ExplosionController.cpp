/*
 * Breaks a prop by hiding its whole model and showing its fragments. SwapToFragments does just
 * that, for callers that bring their own push, while FracturedFunc swaps and then pushes the
 * fragments itself. Whether the whole model is still active serves as the record of being
 * unbroken.
 */
#include "weapons/ExplosionController.h"

#include "platform/physics/RigidBody.h"
#include "platform/resources/Fields.h"
#include "services/SoundManager.h"

void ExplosionController::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, SingleMeshObject);
    STAGESTRIKE_FIELD(v, FracturedObject);
    STAGESTRIKE_FIELD(v, ExplosionForce);
    STAGESTRIKE_FIELD(v, ExplosionRadius);
}

void ExplosionController::Operations(OperationList& ops) {
    ops.Add("FracturedFunc", [this] { FracturedFunc(); });
}

void ExplosionController::SwapToFragments() {
    // Once: a crate already in pieces makes no sound when something reaches it again.
    if (const SceneObject* whole = SingleMeshObject.Get();
        whole != nullptr && whole->ActiveSelf()) {
        SoundManager::PlayAt(SoundManager::SoundID::CrateBreak, whole->Position());
    }
    if (SceneObject* whole = SingleMeshObject.Get()) {
        whole->SetActive(false);
    }
    if (SceneObject* fragments = FracturedObject.Get()) {
        fragments->SetActive(true);
    }
}

void ExplosionController::FracturedFunc() {
    // The swap comes first so that the fragments are active when the force reaches them.
    SwapToFragments();
    SceneObject* fragments = FracturedObject.Get();
    if (fragments == nullptr) {
        return;
    }
    for (SceneObject* piece : fragments->Children()) {
        if (RigidBody* body = piece->GetComponent<RigidBody>()) {
            // Each piece is pushed from its own pivot, not from a common centre, with no upward
            // shift.
            body->AddExplosionForce(ExplosionForce, piece->Position(), ExplosionRadius, 0.0f,
                                    ForceMode::Force);
        }
    }
}
