#include "gameplay/SetupCharacter.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(SetupCharacter)

void SetupCharacter::Fields(FieldVisitor& v) {
    Field(v, "characterAnimationID", characterAnimationID);
    Field(v, "enemyCharacterID", enemyCharacterID);
}
