#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class AudioClip;
class AudioSource;

// The one owner of the game's audio: the music source with its playlist, the sounds of play and
// of the interface. It honours the stored switches: "SoundIndex" for sounds, "MusicIndex" for
// music; ApplySwitches makes a change of either heard at once.
class SoundManager : public Component {
public:
    STAGESTRIKE_COMPONENT(SoundManager)

    enum class SoundID : int32_t {
        Click = 0,  // a screen or popup closes
        ButtonPress,
        ShotDrill,
        ShotToster,
        ShotSiliconeGun,
        ShotPuncher,
        ShotPompa,
        ShotCameraGun,
        HitBody,
        HitProp,
        HitFloor,
        EnemyFelled,
        RagdollThud,
        BarrelExplosion,
        CrateBreak,
        CoinFly,
        CoinLand,
        ChestOpen,
        ChestReward,
        StoreUnlock,
        LevelWon,
        LevelLost,
        GateOpen,
    };

    // Which part of the game a track suits: the screens around play, or play itself.
    enum class MusicMood : int32_t { Menu = 0, Play = 1 };

    struct MusicList {
        std::string audioClipName;  // clip name inside MusicResourceName
        float musicVolume = 1.0f;   // 0 to 1
        SoundManager::MusicMood mood = SoundManager::MusicMood::Menu;

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, audioClipName);
            STAGESTRIKE_FIELD(v, musicVolume);
            STAGESTRIKE_FIELD(v, mood);
        }
    };

    struct SoundList {
        SoundManager::SoundID soundID = SoundManager::SoundID::Click;
        std::string audioClipName;  // clip name inside SoundResourceName
        float volume = 1.0f;        // 0 to 1
        bool loopActive = false;    // the copy still goes after one clip length

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, soundID);
            STAGESTRIKE_FIELD(v, audioClipName);
            STAGESTRIKE_FIELD(v, volume);
            STAGESTRIKE_FIELD(v, loopActive);
        }
    };

    // How often one sound may sound at once: a volley of hits must not pile up into a roar.
    struct SoundLimit {
        SoundManager::SoundID soundID = SoundManager::SoundID::Click;
        int32_t maxVoices = 16;      // copies of it playing at one time
        float minGapSeconds = 0.0f;  // real seconds between two starts of it

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, soundID);
            STAGESTRIKE_FIELD(v, maxVoices);
            STAGESTRIKE_FIELD(v, minGapSeconds);
        }
    };

    static ObjectRef<SoundManager> Instance;

    ObjectRef<AudioSource> MusicSource;
    std::vector<MusicList> musicLists;
    int32_t MusicIndex = 0;  // the playlist entry playing; not the stored switch
    std::string MusicResourceName = "Sound";
    std::string SoundResourceName = "Sound/UI";
    std::vector<SoundList> soundLists;
    AssetRef<Template> SoundPrefab;  // an object with an audio source, copied per sound
    RoutineHandle SetNextPlayMusic;  // the pending wait for the next track
    // The playlist starts when the manager first runs and follows the mood of the screens.
    bool PlaylistOnStart = false;
    std::vector<SoundLimit> soundLimits;  // sounds without a row: DefaultSoundLimit
    SoundLimit DefaultSoundLimit;
    int32_t MaxEffectVoices = 16;  // every sound together; more would only blur into noise

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void CheckSoundSystem();
    void CreateSoundPrefab(SoundID soundID);
    void NextPlayMusic();
    void MusicBackgroundVolumeSetting(float volume);
    void CheckRadioButton();

    // Plays a sound where something happened in the world, panned and quietened for the
    // listener. Quiet while the sound switch is off.
    void CreateSoundPrefabAt(SoundID soundID, const glm::vec3& position);
    // Applies the stored switches now: sounds off stops every sound playing, music off stops the
    // music, music on starts the playlist again.
    void ApplySwitches();
    // Starts a track of the mood when the mood changes; the playlist then keeps to it.
    void SetMusicMood(MusicMood mood);
    MusicMood CurrentMusicMood() const { return musicMood; }
    // Sounds of the table playing now, for inspection.
    int PlayingSoundCount();

    // Shorthands for the game's code: play through the live manager, if there is one.
    static void Play(SoundID soundID);
    static void PlayAt(SoundID soundID, const glm::vec3& position);

    void LateFrameTick() override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    struct PlayingCopy {
        SoundID soundID;
        ObjectRef<SceneObject> copy;
    };

    TimedRoutine PlayNextAfter(float seconds);
    void PlayRows(SoundID soundID, const glm::vec3* position);
    bool MayStart(SoundID soundID);
    const SoundLimit& LimitOf(SoundID soundID) const;
    std::shared_ptr<AudioClip> EffectClip(const std::string& name);
    bool SoundsOn() const;
    bool MusicOn() const;

    std::vector<PlayingCopy> playing;
    std::map<SoundID, double> lastStart;  // real seconds of the world
    // The clips of the table stay loaded once played: a shot must not read its file each time.
    std::map<std::string, std::shared_ptr<AudioClip>> effectClips;
    MusicMood musicMood = MusicMood::Menu;
    bool buttonHooked = false;
};

STAGESTRIKE_ENUM_NAMES(SoundManager::SoundID, "Click", "ButtonPress", "ShotDrill", "ShotToster",
                       "ShotSiliconeGun", "ShotPuncher", "ShotPompa", "ShotCameraGun", "HitBody",
                       "HitProp", "HitFloor", "EnemyFelled", "RagdollThud", "BarrelExplosion",
                       "CrateBreak", "CoinFly", "CoinLand", "ChestOpen", "ChestReward",
                       "StoreUnlock", "LevelWon", "LevelLost", "GateOpen");
STAGESTRIKE_ENUM_NAMES(SoundManager::MusicMood, "Menu", "Play");
