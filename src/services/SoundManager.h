#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class AudioSource;

// The one owner of the game's audio: the music source with its playlist, and the short interface
// sounds. It honours the stored switches: "SoundIndex" for sounds, "MusicIndex" for music.
class SoundManager : public Component {
public:
    STAGESTRIKE_COMPONENT(SoundManager)

    enum class SoundID : int32_t { Click = 0 };

    struct MusicList {
        std::string audioClipName;  // clip name inside MusicResourceName
        float musicVolume = 1.0f;   // 0 to 1

        void Fields(FieldVisitor& v) {
            Field(v, "audioClipName", audioClipName);
            Field(v, "musicVolume", musicVolume);
        }
    };

    struct SoundList {
        SoundManager::SoundID soundID = SoundManager::SoundID::Click;
        std::string audioClipName;  // clip name inside SoundResourceName
        float volume = 1.0f;        // 0 to 1
        bool loopActive = false;    // the copy still goes after one clip length

        void Fields(FieldVisitor& v) {
            Field(v, "soundID", soundID);
            Field(v, "audioClipName", audioClipName);
            Field(v, "volume", volume);
            Field(v, "loopActive", loopActive);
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

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void CheckSoundSystem();
    void CreateSoundPrefab(SoundID soundID);
    void NextPlayMusic();
    void MusicBackgroundVolumeSetting(float volume);
    void CheckRadioButton();

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    TimedRoutine PlayNextAfter(float seconds);
};

STAGESTRIKE_ENUM_NAMES(SoundManager::SoundID, "Click");
