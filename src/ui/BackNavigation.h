#pragma once

#include "platform/scene/World.h"

// What Back (a phone's Back key, Escape on a desktop) does, once a frame before the ticks: it
// closes the popup on display as its own close button would; from the store or the chest it
// goes back to the main menu as their back buttons do; during play it opens the pause popup.
// Elsewhere (the main menu, the result screens, a switch under way) it does nothing. Started by
// the screen manager.
class BackNavigation final : public WorldSubsystem {
public:
    explicit BackNavigation(World& world);
    ~BackNavigation() override;

    // Acts on one Back press now; the frame's check calls it for each press it reads.
    void GoBack();

private:
    void Update();

    World& world;
    World::SystemId system = 0;
};
