#include "services/SoundManager.h"

#include "core/AppValueController.h"
#include "core/ManagerInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<SoundManager> SoundManager::Instance;

namespace {

std::string StoredSwitch(std::string AppValueController::*key, const char* fallbackKey) {
    AppValueController* values = AppValueController::Instance.Get();
    return StoredSettings::Current().GetString(values != nullptr ? values->*key : fallbackKey);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void SoundManager::Fields(FieldVisitor& v) {
    Field(v, "MusicSource", MusicSource);
    Field(v, "musicLists", musicLists);
    Field(v, "MusicIndex", MusicIndex);
    Field(v, "MusicResourceName", MusicResourceName);
    Field(v, "SoundResourceName", SoundResourceName);
    Field(v, "soundLists", soundLists);
    Field(v, "SoundPrefab", SoundPrefab);
}

void SoundManager::Operations(OperationList& ops) {
    ops.Add("NextPlayMusic", [this] { NextPlayMusic(); });
    ops.AddFloat("MusicBackgroundVolumeSetting",
                 [this](float volume) { MusicBackgroundVolumeSetting(volume); });
    ops.Add("CheckRadioButton", [this] { CheckRadioButton(); });
    ops.Add("CheckSoundSystem", [this] { CheckSoundSystem(); });
    ops.AddInt("CreateSoundPrefab",
               [this](int soundID) { CreateSoundPrefab(static_cast<SoundID>(soundID)); });
}

void SoundManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void SoundManager::OnFirstRun() {
    if (Instance.Get() == this) {
        CheckSoundSystem();
    }
}

void SoundManager::CheckSoundSystem() {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetEnabled(
            !Contains(StoredSwitch(&AppValueController::MusicIndexText, "MusicIndex"), "0"));
    }
}

void SoundManager::CreateSoundPrefab(SoundID soundID) {
    ResourceLoader::ReleaseUnused();
    if (!Contains(StoredSwitch(&AppValueController::SoundIndexText, "SoundIndex"), "1")) {
        return;
    }
    for (const SoundList& row : std::vector<SoundList>(soundLists)) {
        if (row.soundID != soundID) {
            continue;
        }
        Template* prefab = SoundPrefab.Get();
        if (prefab == nullptr) {
            Log::Error("SoundManager: SoundPrefab " + SoundPrefab.path +
                       " is not a template; no sound is played");
            return;
        }
        SceneObject* copy = prefab->Instantiate(GetWorld());
        if (copy == nullptr) {
            return;
        }
        AudioSource* source = copy->GetComponentInChildren<AudioSource>(true);
        std::shared_ptr<AudioClip> clip =
            ResourceLoader::Load<AudioClip>(SoundResourceName + "/" + row.audioClipName);
        if (source == nullptr || !clip) {
            if (source == nullptr) {
                Log::Error("SoundManager: SoundPrefab " + SoundPrefab.path +
                           " has no AudioSource; no sound is played");
            }
            GetWorld().Destroy(copy);
            continue;
        }
        source->SetClip(clip);
        source->SetVolume(row.volume);
        source->SetLoop(row.loopActive);
        source->Play();
        GetWorld().Destroy(copy, clip->Length());
    }
}

void SoundManager::NextPlayMusic() {
    if (!Contains(StoredSwitch(&AppValueController::MusicIndexText, "MusicIndex"), "1")) {
        return;
    }
    ResourceLoader::ReleaseUnused();
    if (musicLists.empty()) {
        Log::Error("SoundManager: the playlist is empty; add entries to musicLists");
        return;
    }
    MusicIndex = MusicIndex + 1;
    if (MusicIndex >= static_cast<int32_t>(musicLists.size()) || MusicIndex < 0) {
        MusicIndex = 0;
    }
    const MusicList& entry = musicLists[static_cast<size_t>(MusicIndex)];
    std::shared_ptr<AudioClip> clip =
        ResourceLoader::Load<AudioClip>(MusicResourceName + "/" + entry.audioClipName);
    AudioSource* music = MusicSource.Get();
    SetNextPlayMusic.Stop();
    SetNextPlayMusic = {};
    if (!clip || clip->Length() <= 0.0f || music == nullptr) {
        // Nothing to play: the playlist stops here rather than spin on a track of no length.
        if (music == nullptr) {
            Log::Error("SoundManager: MusicSource is not set; the playlist stops");
        }
        return;
    }
    music->SetClip(clip);
    music->SetVolume(entry.musicVolume);
    music->Play();
    SetNextPlayMusic = StartRoutine(PlayNextAfter(clip->Length()));
}

TimedRoutine SoundManager::PlayNextAfter(float seconds) {
    co_await Wait::Seconds(seconds);
    NextPlayMusic();
}

void SoundManager::MusicBackgroundVolumeSetting(float volume) {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetVolume(volume);
    }
}

void SoundManager::CheckRadioButton() {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetEnabled(!music->Enabled());
    }
}
