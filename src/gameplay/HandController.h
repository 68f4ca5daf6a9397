#pragma once

#include "platform/scene/Component.h"

// Marks the hand of a character model; it has no behaviour of its own.
class HandController : public Component {
public:
    STAGESTRIKE_COMPONENT(HandController)
};
