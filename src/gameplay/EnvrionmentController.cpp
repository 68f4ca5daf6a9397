/*
 * Raises the stages' floors by their list position on creation, and looks up that position for
 * callers.
 */
#include "gameplay/EnvrionmentController.h"

#include "gameplay/StageParent.h"
#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"

void EnvrionmentController::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, stageParents);
}

void EnvrionmentController::OnCreated() {
    for (size_t i = 0; i < stageParents.size(); ++i) {
        StageParent* stage = stageParents[i].Get();
        SceneObject* floor = stage != nullptr ? stage->Floor.Get() : nullptr;
        if (floor != nullptr) {
            // Adds to the height already set, so a second run would lift again; index 3 rises by
            // 0.012.
            floor->SetLocalPosition(floor->LocalPosition() +
                                    glm::vec3(0.0f, kFloorStep * static_cast<float>(i), 0.0f));
        }
    }
}

int EnvrionmentController::IndexOf(const StageParent* stage) const {
    for (size_t i = 0; i < stageParents.size(); ++i) {
        // Without the null test, a null stage would match an empty slot.
        if (stage != nullptr && stageParents[i].Get() == stage) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
