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

    // How far each stage's floor sits above the one before (metres). Neighbouring floors
    // overlap on the walk between stages; at one height the depth test picks between them
    // pixel by pixel and the overlap shows as jagged stripes. A few millimetres apart, the
    // later stage's floor covers the earlier one, and nobody sees the step.
    static constexpr float kFloorStep = 0.004f;

protected:
    void OnCreated() override;
};
