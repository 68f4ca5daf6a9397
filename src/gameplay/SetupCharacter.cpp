#include "gameplay/SetupCharacter.h"

void SetupCharacter::Fields(FieldVisitor& v) {
    Field(v, "characterAnimationID", characterAnimationID);
    Field(v, "enemyCharacterID", enemyCharacterID);
}
