#pragma once

#include "platform/scene/Component.h"

// The pause popup, opened by Back during play: play stands still behind it (the aim and the
// weapon are off, so the enemies wait) until the player resumes, opens the settings, or leaves
// the level for the main menu.
class UIPopupPause : public Component {
public:
    STAGESTRIKE_COMPONENT(UIPopupPause)

    void Operations(OperationList& ops) override;

    // Opens the popup over the HUD and stops play; nothing while no level is being played.
    static void Open();

    void Resume();
    // The settings popup takes this one's place; its okay gives play back.
    void OpenSettings();
    // Leaves the level unfinished: it is built afresh behind the main menu.
    void BackToMenu();

private:
    TimedRoutine LeaveLevel();

    bool leaving = false;
};
