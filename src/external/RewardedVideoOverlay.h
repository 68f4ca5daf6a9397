#pragma once

#include "platform/scene/Component.h"

class Text;

// What the player sees of a rewarded video from this machine's advertising service: a
// full-screen panel titled "Rewarded video" with the seconds left and a close button. It follows
// the service each frame; closing it before the countdown ends skips the video.
class RewardedVideoOverlay : public Component {
public:
    STAGESTRIKE_COMPONENT(RewardedVideoOverlay)

    ObjectRef<SceneObject> Panel;   // shown while a video plays
    ObjectRef<Text> CountdownText;  // "Reward in 3"

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;
    void FrameTick() override;

    // The close button.
    void Close();

protected:
    void OnFirstRun() override;

private:
    void Follow();
};
