/*
 * Breaks its prop once, when a collider belonging to an AICharacter enters, then disables itself.
 */
#include "gameplay/PropTrigger.h"

#include "gameplay/AICharacter.h"
#include "platform/physics/Collider.h"
#include "platform/resources/Fields.h"
#include "weapons/ExplosionController.h"

void PropTrigger::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, explosionController);
}

void PropTrigger::OnTriggerEnter(Collider& other) {
    if (!Enabled() || other.Object().Root()->GetComponent<AICharacter>() == nullptr) {
        return;
    }
    if (ExplosionController* prop = explosionController.Get()) {
        prop->FracturedFunc();
    }
    // Together with the Enabled test above, this makes later entries do nothing.
    SetEnabled(false);
}
