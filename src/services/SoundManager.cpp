/*
 * Plays sound effects as short-lived copies of a template and runs a music playlist on one lasting
 * source. An effect request passes the stored switch and the limits in MayStart before PlayRows
 * makes its copies and records them for later counting. Music goes from track to track through a
 * timed routine that calls NextPlayMusic again, and the screen on show picks the mood that steers
 * the choice. Work on shared state is left to the claimed instance, which the static Play and
 * PlayAt also go through.
 */
#include "services/SoundManager.h"

#include <algorithm>

#include "core/AppValueController.h"
#include "core/ManagerInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"

ObjectRef<SoundManager> SoundManager::Instance;

namespace {

// The key is passed as a pointer to a member, so one function serves both switches; the fallback
// is used while there is no AppValueController.
std::string StoredSwitch(StoredSettings& store, std::string AppValueController::*key,
                         const char* fallbackKey) {
    AppValueController* values = AppValueController::Instance.Get();
    return store.GetString(values != nullptr ? values->*key : fallbackKey);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A press on a button that also closes a screen is heard once, as the closing click.
constexpr float kPressAfterClickGap = 0.1f;

}  // namespace

void SoundManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, MusicSource);
    STAGESTRIKE_FIELD(v, musicLists);
    STAGESTRIKE_FIELD(v, MusicIndex);
    STAGESTRIKE_FIELD(v, MusicResourceName);
    STAGESTRIKE_FIELD(v, SoundResourceName);
    STAGESTRIKE_FIELD(v, soundLists);
    STAGESTRIKE_FIELD(v, SoundPrefab);
    STAGESTRIKE_FIELD(v, PlaylistOnStart);
    STAGESTRIKE_FIELD(v, soundLimits);
    STAGESTRIKE_FIELD(v, DefaultSoundLimit);
    STAGESTRIKE_FIELD(v, MaxEffectVoices);
}

void SoundManager::Operations(OperationList& ops) {
    ops.Add("NextPlayMusic", [this] { NextPlayMusic(); });
    ops.AddFloat("MusicBackgroundVolumeSetting",
                 [this](float volume) { MusicBackgroundVolumeSetting(volume); });
    ops.Add("CheckRadioButton", [this] { CheckRadioButton(); });
    ops.Add("CheckSoundSystem", [this] { CheckSoundSystem(); });
    ops.Add("ApplySwitches", [this] { ApplySwitches(); });
    ops.AddInt("CreateSoundPrefab",
               [this](int soundID) { CreateSoundPrefab(static_cast<SoundID>(soundID)); });
}

void SoundManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void SoundManager::OnFirstRun() {
    if (Instance.Get() != this) {
        return;
    }
    CheckSoundSystem();
    // The listener captures nothing and finds the manager through Instance at each click, so it
    // holds no pointer that could dangle.
    GetWorld().Subsystem<UiSystem>().SetClickListener([] { Play(SoundID::ButtonPress); });
    buttonHooked = true;
    if (PlaylistOnStart && MusicOn()) {
        NextPlayMusic();
    }
}

void SoundManager::OnDestroyed() {
    // Only an instance that installed the listener removes it; a duplicate being destroyed must
    // not silence the buttons of the claimed one.
    if (buttonHooked) {
        GetWorld().Subsystem<UiSystem>().SetClickListener({});
    }
}

// On means that the stored text contains "1", so a missing or empty value counts as off.
bool SoundManager::SoundsOn() const {
    return Contains(StoredSwitch(SettingsStore::Of(GetWorld()), &AppValueController::SoundIndexText,
                                 "SoundIndex"),
                    "1");
}

bool SoundManager::MusicOn() const {
    return Contains(StoredSwitch(SettingsStore::Of(GetWorld()), &AppValueController::MusicIndexText,
                                 "MusicIndex"),
                    "1");
}

// Here the test is for "0", not for a missing "1": an empty value leaves the source enabled,
// although MusicOn is false for it.
void SoundManager::CheckSoundSystem() {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetEnabled(!Contains(StoredSwitch(SettingsStore::Of(GetWorld()),
                                                 &AppValueController::MusicIndexText, "MusicIndex"),
                                    "0"));
    }
}

void SoundManager::CreateSoundPrefab(SoundID soundID) {
    ResourceLoader::ReleaseUnused();
    PlayRows(soundID, nullptr);
}

void SoundManager::CreateSoundPrefabAt(SoundID soundID, const glm::vec3& position) {
    PlayRows(soundID, &position);
}

void SoundManager::Play(SoundID soundID) {
    if (SoundManager* sound = Instance.Get(); sound != nullptr) {
        sound->CreateSoundPrefab(soundID);
    }
}

void SoundManager::PlayAt(SoundID soundID, const glm::vec3& position) {
    if (SoundManager* sound = Instance.Get(); sound != nullptr) {
        sound->CreateSoundPrefabAt(soundID, position);
    }
}

// The first entry for a sound wins, so a second one for the same sound has no effect. The
// reference points into this object and is valid while soundLimits is unchanged.
const SoundManager::SoundLimit& SoundManager::LimitOf(SoundID soundID) const {
    for (const SoundLimit& limit : soundLimits) {
        if (limit.soundID == soundID) {
            return limit;
        }
    }
    return DefaultSoundLimit;
}

// Counting also prunes: entries whose copy is gone or on its way out are dropped first, which
// keeps the list from growing without end.
int SoundManager::PlayingSoundCount() {
    playing.erase(std::remove_if(playing.begin(), playing.end(),
                                 [](const PlayingCopy& entry) {
                                     return !entry.copy || entry.copy->IsBeingDestroyed();
                                 }),
                  playing.end());
    return static_cast<int>(playing.size());
}

// Asks whether a sound may start now, without recording anything; PlayRows notes the start once a
// copy really plays. Unscaled time keeps the gaps the same in slow motion.
bool SoundManager::MayStart(SoundID soundID) {
    const double now = GetWorld().Time().unscaledTime;
    if (soundID == SoundID::ButtonPress) {
        // With a Click started at 10.00 s, a ButtonPress at 10.05 s is refused, because 0.05 is
        // below 0.1; at 10.20 s it goes on to the ordinary limits.
        if (auto click = lastStart.find(SoundID::Click);
            click != lastStart.end() && now - click->second < kPressAfterClickGap) {
            return false;
        }
    }
    const SoundLimit& limit = LimitOf(soundID);
    if (auto last = lastStart.find(soundID);
        last != lastStart.end() && now - last->second < limit.minGapSeconds) {
        return false;
    }
    // The total is checked before the count per sound, and this call has just pruned the list that
    // the next step counts.
    if (PlayingSoundCount() >= MaxEffectVoices) {
        return false;
    }
    const auto same =
        std::count_if(playing.begin(), playing.end(),
                      [soundID](const PlayingCopy& e) { return e.soundID == soundID; });
    // With maxVoices 3, two running copies let a third start and three refuse a fourth. A limit of
    // 0 mutes the sound.
    return same < limit.maxVoices;
}

std::shared_ptr<AudioClip> SoundManager::EffectClip(const std::string& name) {
    auto found = effectClips.find(name);
    if (found != effectClips.end()) {
        return found->second;
    }
    std::shared_ptr<AudioClip> clip =
        ResourceLoader::Load<AudioClip>(SoundResourceName + "/" + name);
    // A failed load is not stored, so the next request for that name tries again. Stored clips
    // stay referenced by the map and need no second load.
    if (clip) {
        effectClips[name] = clip;
    }
    return clip;
}

void SoundManager::PlayRows(SoundID soundID, const glm::vec3* position) {
    if (!SoundsOn()) {
        return;
    }
    bool limited = false;
    bool started = false;
    // Loops over a copy of the list, so a change to soundLists while templates are instantiated
    // cannot invalidate the iteration.
    for (const SoundList& row : std::vector<SoundList>(soundLists)) {
        if (row.soundID != soundID) {
            continue;
        }
        // Every row of one sound plays together, so the limit is decided once for all of them.
        if (!started && !limited && !MayStart(soundID)) {
            limited = true;
        }
        if (limited) {
            return;
        }
        Template* prefab = SoundPrefab.Get();
        if (prefab == nullptr) {
            Log::Error("SoundManager: SoundPrefab " + SoundPrefab.path +
                       " is not a template; no sound is played");
            return;
        }
        SceneObject* copy =
            position != nullptr
                ? prefab->Instantiate(GetWorld(), *position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                : prefab->Instantiate(GetWorld());
        if (copy == nullptr) {
            return;
        }
        AudioSource* source = copy->GetComponentInChildren<AudioSource>(true);
        std::shared_ptr<AudioClip> clip = EffectClip(row.audioClipName);
        if (source == nullptr || !clip) {
            if (source == nullptr) {
                Log::Error("SoundManager: SoundPrefab " + SoundPrefab.path +
                           " has no AudioSource; no sound is played");
            }
            // The copy was made before its source and clip were known to be usable, so it has to
            // be removed here. The remaining rows still get their chance.
            GetWorld().Destroy(copy);
            continue;
        }
        // A sound without a position is played flat, at the same strength wherever the listener
        // stands.
        source->spatial = position != nullptr;
        source->SetClip(clip);
        source->SetVolume(row.volume);
        source->SetLoop(row.loopActive);
        source->Play();
        // The copy is given the clip's length to live, so nobody has to stop it or clean it up by
        // hand.
        GetWorld().Destroy(copy, clip->Length());
        playing.push_back({soundID, copy});
        lastStart[soundID] = GetWorld().Time().unscaledTime;
        started = true;
    }
}

// Moves the playlist on and starts the chosen track. It is reached from start-up, the end of a
// track, a mood change, the music switch and the named operation, so it has to cope with a track
// already playing.
void SoundManager::NextPlayMusic() {
    if (!MusicOn()) {
        return;
    }
    ResourceLoader::ReleaseUnused();
    if (musicLists.empty()) {
        Log::Error("SoundManager: the playlist is empty; add entries to musicLists");
        return;
    }
    const int32_t count = static_cast<int32_t>(musicLists.size());
    // The next entry of the present mood; a playlist without one simply moves on by one.
    int32_t next = MusicIndex;
    bool found = false;
    for (int32_t step = 1; step <= count && !found; ++step) {
        // The double remainder keeps the index in range even for a negative MusicIndex: with 4
        // entries, index 3 and step 1 give 0, and index -3 and step 1 give -2, then 2. The last
        // step lands on the present entry, so a mood with a single track repeats it.
        next = ((MusicIndex + step) % count + count) % count;
        found = musicLists[static_cast<size_t>(next)].mood == musicMood;
    }
    MusicIndex = found ? next : MusicIndex + 1;
    // Catches the step past the end when no entry has the mood: with 4 entries, 3 + 1 becomes 0.
    if (MusicIndex >= count || MusicIndex < 0) {
        MusicIndex = 0;
    }
    const MusicList& entry = musicLists[static_cast<size_t>(MusicIndex)];
    // Streamed, not decoded whole: a track is minutes long and only its next moment is needed.
    std::shared_ptr<AudioClip> clip =
        AudioClip::LoadStream(MusicResourceName + "/" + entry.audioClipName);
    AudioSource* music = MusicSource.Get();
    // The timer of the previous track has to go before a new one is set, or both would run and the
    // older would cut the new track short.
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
    // The wait covers the clip's full length from now, and the routine then calls back into this
    // method; this is what keeps the playlist going.
    SetNextPlayMusic = StartRoutine(PlayNextAfter(clip->Length()));
}

TimedRoutine SoundManager::PlayNextAfter(float seconds) {
    // The music plays in real time, whatever slow motion does to the game's clock.
    co_await Wait::RealSeconds(seconds);
    NextPlayMusic();
}

// Lasts until the next track starts, since NextPlayMusic sets the volume of its own entry.
void SoundManager::MusicBackgroundVolumeSetting(float volume) {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetVolume(volume);
    }
}

// Flips the source itself and leaves the stored switch as it is, so a later CheckSoundSystem or
// ApplySwitches may set it differently.
void SoundManager::CheckRadioButton() {
    if (AudioSource* music = MusicSource.Get(); music != nullptr) {
        music->SetEnabled(!music->Enabled());
    }
}

// Brings what is heard into line with the stored switches, for use after they change. Effects are
// merely cut off when theirs is off, while music is both stopped and started again.
void SoundManager::ApplySwitches() {
    if (!SoundsOn()) {
        for (const PlayingCopy& entry : playing) {
            if (SceneObject* copy = entry.copy.Get(); copy != nullptr) {
                // Silent now, not at the end of the frame when the copy goes.
                for (AudioSource* source : copy->GetComponentsInChildren<AudioSource>(true)) {
                    source->Stop();
                }
                GetWorld().Destroy(copy);
            }
        }
        // Frees the voices at once, so effects switched back on do not count against copies
        // already cut off.
        playing.clear();
    }
    AudioSource* music = MusicSource.Get();
    if (!MusicOn()) {
        // Without this, a timer left from the old track could skip ahead in the playlist after
        // music is switched on again.
        SetNextPlayMusic.Stop();
        SetNextPlayMusic = {};
        if (music != nullptr) {
            music->SetEnabled(false);
        }
        return;
    }
    // A track that is already playing is left alone, so calling this again does not restart the
    // music. The source is enabled first because NextPlayMusic plays on it.
    if (music != nullptr && (!music->Enabled() || !music->IsPlaying())) {
        music->SetEnabled(true);
        NextPlayMusic();
    }
}

void SoundManager::SetMusicMood(MusicMood mood) {
    // LateFrameTick calls this while a screen is shown, so an unchanged mood must return early or
    // the track would change at every frame.
    if (mood == musicMood) {
        return;
    }
    // Kept even when music is off, so the next start already picks a track of the right mood.
    musicMood = mood;
    AudioSource* music = MusicSource.Get();
    if (music != nullptr && music->Enabled() && MusicOn()) {
        NextPlayMusic();
    }
}

void SoundManager::LateFrameTick() {
    if (Instance.Get() != this) {
        return;
    }
    // The ears are where the eyes are.
    if (Camera* camera = Camera::Main(); camera != nullptr) {
        AudioDevice::SetListener(camera->Object().Position(), camera->Object().Rotation());
    }
    // Without an automatic playlist the screens do not steer the music either; the listener above
    // is still moved.
    if (!PlaylistOnStart) {
        return;
    }
    const UIManager* screens = UIManager::Instance.Get();
    const SceneObject* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    // With no screen to judge by, as between two screens, the mood stays as it was and the track
    // plays on.
    if (screen != nullptr) {
        SetMusicMood(screen->GetComponent<UIGameplay>() != nullptr ? MusicMood::Play
                                                                   : MusicMood::Menu);
    }
}
