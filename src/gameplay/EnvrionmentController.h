#pragma once

#include <vector>

#include "platform/scene/Component.h"

class StageParent;

// The root of a level environment: its stages in play order. Stage 0 is where the character
// starts.
class EnvrionmentController : public Component {
public:
    STAGESTRIKE_COMPONENT(EnvrionmentController)

    std::vector<ObjectRef<StageParent>> stageParents;

    void Fields(FieldVisitor& v) override;

    // The position of a stage in stageParents, or -1.
    int IndexOf(const StageParent* stage) const;
};
