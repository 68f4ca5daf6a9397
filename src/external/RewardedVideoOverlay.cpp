/*
 * Mirrors the local advertising backend by polling it, keeping no playing state of its own. The
 * first run, each frame and the close button all go through Follow.
 */
#include "external/RewardedVideoOverlay.h"

#include <cmath>
#include <string>

#include "platform/outside/LocalAds.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/Fields.h"
#include "platform/ui/Text.h"

void RewardedVideoOverlay::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Panel);
    STAGESTRIKE_FIELD(v, CountdownText);
}

void RewardedVideoOverlay::Operations(OperationList& ops) {
    ops.Add("Close", [this] { Close(); });
}

void RewardedVideoOverlay::OnFirstRun() {
    Follow();
}

void RewardedVideoOverlay::FrameTick() {
    Follow();
}

void RewardedVideoOverlay::Follow() {
    const LocalAds& ads = GetWorld().Subsystem<OutsideServices>().LocalAdsBackend();
    SceneObject* panel = Panel.Get();
    if (panel == nullptr) {
        return;
    }
    // Compares first, so SetActive is called only when the state changes.
    if (panel->ActiveSelf() != ads.IsShowing()) {
        panel->SetActive(ads.IsShowing());
    }
    if (Text* countdown = CountdownText.Get(); countdown != nullptr && ads.IsShowing()) {
        // Rounded up: 2.1 seconds left shows 3, and 0 appears only once no time is left.
        const int seconds = static_cast<int>(std::ceil(ads.SecondsLeft()));
        countdown->SetText("Reward in " + std::to_string(seconds));
    }
}

void RewardedVideoOverlay::Close() {
    GetWorld().Subsystem<OutsideServices>().LocalAdsBackend().Close();
    // Updates the panel at once instead of on the next frame.
    Follow();
}
