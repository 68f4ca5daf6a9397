/*
 * Exposes the placeholder's two enum values to the field visitor.
 */
#include "gameplay/SetupCharacter.h"

void SetupCharacter::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, characterAnimationID);
    STAGESTRIKE_FIELD(v, enemyCharacterID);
}
