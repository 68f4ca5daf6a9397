#pragma once

#include "core/LevelManager.h"
#include "platform/scene/Component.h"

// An enemy placeholder of a stage: where an enemy of which kind appears, and the animation it
// starts in. Carries data only; the stage's spawn reads it and hides the placeholder.
class SetupCharacter : public Component {
public:
    STAGESTRIKE_COMPONENT(SetupCharacter)

    LevelManager::AICharacterAnimationID characterAnimationID =
        LevelManager::AICharacterAnimationID::Idle;
    LevelManager::EnemyCharacterID enemyCharacterID = LevelManager::EnemyCharacterID::Enemy1;

    void Fields(FieldVisitor& v) override;
};
