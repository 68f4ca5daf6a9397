/*
 * Ties a component's clip and settings to one voice on the audio device. Play drops the old voice,
 * reads the current fields and keeps the voice it gets back; Stop, SetVolume and IsPlaying then
 * act through that voice. The enable, disable and destroy hooks go through the same Play and Stop.
 */
#include "platform/audio/AudioSource.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"

void AudioSource::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, clip);
    STAGESTRIKE_FIELD(visitor, volume);
    STAGESTRIKE_FIELD(visitor, loop);
    STAGESTRIKE_FIELD(visitor, playOnAwake);
    STAGESTRIKE_FIELD(visitor, spatial);
    STAGESTRIKE_FIELD(visitor, maxDistance);
}

void AudioSource::Operations(OperationList& ops) {
    ops.Add("Play", [this] { Play(); });
    ops.Add("Stop", [this] { Stop(); });
    ops.AddFloat("SetVolume", [this](float value) { SetVolume(value); });
}

// The path is taken from newClip before the move empties it; a null clip clears both path and
// pointer.
void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    if (newClip != clip.loaded) {
        Stop();
    }
    clip.path = newClip ? newClip->Name() : std::string();
    clip.loaded = std::move(newClip);
}

// The field keeps the value for later plays, while the device call changes the present one.
void AudioSource::SetVolume(float value) {
    volume = value;
    AudioDevice::SetVolume(voice, volume);
}

void AudioSource::Play() {
    Stop();
    if (!IsActiveAndEnabled() || IsBeingDestroyed() || clip.Get() == nullptr) {
        return;
    }
    // Worked out once per play, so moving the object afterwards does not change it here.
    const AudioDevice::Placement placement =
        spatial ? AudioDevice::PlacementAt(Object().Position(), maxDistance)
                : AudioDevice::Placement{};
    voice = AudioDevice::Play(clip.loaded, volume, loop, placement);
}

void AudioSource::Stop() {
    AudioDevice::Stop(voice);
    voice = {};
}

bool AudioSource::IsPlaying() const {
    return AudioDevice::IsPlaying(voice);
}

float AudioSource::Length() {
    AudioClip* current = clip.Get();
    return current != nullptr ? current->Length() : 0.0f;
}

void AudioSource::OnEnabled() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::OnDestroyed() {
    Stop();
}
