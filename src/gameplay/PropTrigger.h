#pragma once

#include "platform/scene/Component.h"

class ExplosionController;

// The trigger volume of a breakable prop: the first enemy to walk into it breaks the prop.
class PropTrigger : public Component {
public:
    STAGESTRIKE_COMPONENT(PropTrigger)

    ObjectRef<ExplosionController> explosionController;

    void Fields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;
};
