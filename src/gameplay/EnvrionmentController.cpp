#include "gameplay/EnvrionmentController.h"

#include "gameplay/StageParent.h"
#include "platform/resources/Fields.h"

void EnvrionmentController::Fields(FieldVisitor& v) {
    Field(v, "stageParents", stageParents);
}

int EnvrionmentController::IndexOf(const StageParent* stage) const {
    for (size_t i = 0; i < stageParents.size(); ++i) {
        if (stage != nullptr && stageParents[i].Get() == stage) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
