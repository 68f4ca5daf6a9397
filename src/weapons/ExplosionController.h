#pragma once

#include "platform/scene/Component.h"

// A breakable prop: it swaps its whole model for a ready-made set of fragments and blows them
// apart. Each fragment's pivot sits at the prop's centre and its shape away from it, so the push
// from the pivot sends every fragment outwards.
class ExplosionController : public Component {
public:
    STAGESTRIKE_COMPONENT(ExplosionController)

    ObjectRef<SceneObject> SingleMeshObject;
    ObjectRef<SceneObject> FracturedObject;  // every direct child carries a rigid body
    float ExplosionForce = 0.0f;
    float ExplosionRadius = 0.0f;  // world units

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void FracturedFunc();
    // The model swap alone, without the push (an explosion nearby does this).
    void SwapToFragments();
};
