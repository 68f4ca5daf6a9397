#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"

// Plays one clip at a time on the audio device. A disabled source is silent: disabling it stops
// what it plays, and Play does nothing while it is disabled or inactive. A spatial source is
// panned and quietened by where its object stands from the listener when it starts.
class AudioSource : public Component {
public:
    STAGESTRIKE_COMPONENT(AudioSource)

    AssetRef<AudioClip> clip;  // resource path, "Sound/UI/Click"
    float volume = 1.0f;       // 0 to 1
    bool loop = false;
    bool playOnAwake = false;   // starts each time the source becomes enabled and active
    bool spatial = false;       // placed in the world for the listener, not in the head
    float maxDistance = 40.0f;  // world units at which a spatial source is faintest

    void Fields(FieldVisitor& visitor) override;
    void Operations(OperationList& ops) override;

    // Gives the source a clip loaded elsewhere; stops the present play when the clip changes.
    void SetClip(std::shared_ptr<AudioClip> newClip);
    AudioClip* Clip() { return clip.Get(); }
    void SetVolume(float value);
    float Volume() const { return volume; }
    void SetLoop(bool value) { loop = value; }

    // Starts the clip from its beginning (restarting a play in progress).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // The clip's length in seconds; 0 without a clip.
    float Length();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    AudioDevice::Voice voice;
};
