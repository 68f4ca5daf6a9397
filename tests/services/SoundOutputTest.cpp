// What the player hears (see MixedOutput.h): a shot, the music, and the switches that silence
// each of them.
#include <gtest/gtest.h>

#include "core/ManagerFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "services/SoundManager.h"
#include "support/MixedOutput.h"

namespace {

// A mono 16-bit WAV of a loud sine tone.
void WriteTone(const AssetFolder& assets, const std::string& resourcePath, float hz,
               float seconds) {
    assets.Write(resourcePath, ".wav", ToneWav(hz, seconds));
}

constexpr int kAudible = 1000;    // a sixteenth of full scale and more
constexpr size_t kPatience = 40;  // buffers, about a second at the device's size

bool Audible(const MixedBuffer& buffer) {
    return buffer.peak > kAudible;
}

class SoundOutputTest : public ManagerFixture {
protected:
    SoundOutputTest() {
        WriteTone(assets, "Sound/UI/Shot", 440.0f, 3.0f);
        WriteTone(assets, "Sound/Low", 300.0f, 0.4f);
        WriteTone(assets, "Sound/High", 1500.0f, 6.0f);
        assets.Write("SoundCopy", ".json",
                     R"({"name": "SoundCopy", "components": [{"type": "AudioSource"}]})");
        store->SetString("SoundIndex", "1");
        store->SetString("MusicIndex", "1");
        SceneObject& object = Create("SoundManager");
        sound = &object.AddComponent<SoundManager>();
        music = &Create("Music", &object).AddComponent<AudioSource>();
        sound->MusicSource = music;
        sound->SoundPrefab.path = "SoundCopy";
        sound->soundLists = {{SoundManager::SoundID::ShotDrill, "Shot", 1.0f, false}};
        AudioDevice::SetPaused(false);
        EXPECT_TRUE(AudioDevice::EnsureOpen());
        Step();
    }

    // Sets both stored switches and applies them, as the settings popup's buttons do.
    void Switch(bool on) { Switch(on, on); }
    void Switch(bool effects, bool tunes) {
        store->SetString("SoundIndex", effects ? "1" : "0");
        store->SetString("MusicIndex", tunes ? "1" : "0");
        sound->ApplySwitches();
    }

    AssetFolder assets;
    SoundManager* sound = nullptr;
    AudioSource* music = nullptr;
    OutputCapture capture;
};

}  // namespace

TEST_F(SoundOutputTest, AShotIsHeardAndSoundOffIsSilentFromTheNextBufferOn) {
    size_t mark = capture.Count();
    ASSERT_TRUE(capture.WaitFor(mark, 3));
    EXPECT_FALSE(capture.WaitForOne(capture.Count(), 3, Audible)) << "silent before the shot";

    sound->CreateSoundPrefabAt(SoundManager::SoundID::ShotDrill, glm::vec3(2.0f, 0.0f, 5.0f));
    Step();
    mark = capture.Count();
    ASSERT_TRUE(capture.WaitForOne(mark, kPatience, Audible)) << "the shot is never heard";

    Switch(false);
    // Every buffer mixed after the switch returned is silent: the sound stops within the frame.
    mark = capture.Count();
    Step();
    ASSERT_TRUE(capture.WaitFor(mark, 8));
    for (const MixedBuffer& buffer : capture.Since(mark, 8)) {
        EXPECT_EQ(buffer.peak, 0);
    }
    sound->CreateSoundPrefabAt(SoundManager::SoundID::ShotDrill, glm::vec3(0.0f));
    Step();
    EXPECT_FALSE(capture.WaitForOne(capture.Count(), 8, Audible)) << "a shot while off";

    // On again, in the same session: the next shot is heard.
    Switch(true);
    sound->CreateSoundPrefabAt(SoundManager::SoundID::ShotDrill, glm::vec3(0.0f));
    Step();
    EXPECT_TRUE(capture.WaitForOne(capture.Count(), kPatience, Audible));
}

TEST_F(SoundOutputTest, MusicStopsWhenSwitchedOffAndPlaysAgainWhenSwitchedOn) {
    sound->musicLists = {{"High", 0.8f}};
    sound->NextPlayMusic();
    Step();
    ASSERT_TRUE(capture.WaitForOne(capture.Count(), kPatience, Audible));

    Switch(false);
    size_t mark = capture.Count();
    ASSERT_TRUE(capture.WaitFor(mark, 8));
    for (const MixedBuffer& buffer : capture.Since(mark, 8)) {
        EXPECT_EQ(buffer.peak, 0);
    }
    EXPECT_FALSE(sound->SetNextPlayMusic.IsRunning());

    Switch(true);
    Step();
    mark = capture.Count();
    EXPECT_TRUE(capture.WaitForOne(mark, kPatience, Audible));
    EXPECT_TRUE(sound->SetNextPlayMusic.IsRunning());
}

TEST_F(SoundOutputTest, TheMusicMovesOnToTheNextTrackWhenOneEnds) {
    // The first call plays entry 1: the short, low track; after it the playlist wraps to the
    // long, high one.
    sound->musicLists = {{"High", 0.8f}, {"Low", 0.8f}};
    sound->NextPlayMusic();
    Step();
    const auto low = [](const MixedBuffer& b) {
        return Audible(b) && b.crossingsPerSecond > 400.0f && b.crossingsPerSecond < 900.0f;
    };
    const auto high = [](const MixedBuffer& b) {
        return Audible(b) && b.crossingsPerSecond > 2500.0f && b.crossingsPerSecond < 3500.0f;
    };
    ASSERT_TRUE(capture.WaitForOne(capture.Count(), kPatience, low)) << "the first track";

    Advance(0.45f);
    EXPECT_EQ(sound->MusicIndex, 0);
    const size_t mark = capture.Count();
    ASSERT_TRUE(capture.WaitForOne(mark, kPatience, high)) << "the next track is never heard";
    // Once the next track is on, the first one is not heard again.
    const size_t after = capture.Count();
    ASSERT_TRUE(capture.WaitFor(after, 6));
    for (const MixedBuffer& buffer : capture.Since(after, 6)) {
        EXPECT_TRUE(high(buffer)) << buffer.crossingsPerSecond;
    }
}

TEST_F(SoundOutputTest, EachSwitchSilencesOnlyItsOwnPart) {
    // The shot is a 440 Hz tone, the music a 1500 Hz one: each is told apart in the mix by its
    // pitch.
    constexpr float kShotHz = 440.0f;
    constexpr float kMusicHz = 1500.0f;
    constexpr float kSounds = 2000.0f;  // a tone at this level and above is heard
    constexpr float kGone = 200.0f;     // below this it is not there
    const auto both = [&](const MixedBuffer& b) {
        return b.ToneLevel(kShotHz) > kSounds && b.ToneLevel(kMusicHz) > kSounds;
    };
    sound->musicLists = {{"High", 0.8f}};
    sound->NextPlayMusic();
    sound->CreateSoundPrefab(SoundManager::SoundID::ShotDrill);
    Step();
    ASSERT_TRUE(capture.WaitForOne(capture.Count(), kPatience, both)) << "shot and music together";

    Switch(false, true);  // effects off
    Step();
    size_t mark = capture.Count();
    ASSERT_TRUE(capture.WaitFor(mark, 8));
    for (const MixedBuffer& buffer : capture.Since(mark, 8)) {
        EXPECT_LT(buffer.ToneLevel(kShotHz), kGone) << "the shot goes with the effects";
        EXPECT_GT(buffer.ToneLevel(kMusicHz), kSounds) << "the music plays on";
    }

    Switch(true, false);  // effects back on, music off
    sound->CreateSoundPrefab(SoundManager::SoundID::ShotDrill);
    Step();
    const auto shotAlone = [&](const MixedBuffer& b) {
        return b.ToneLevel(kShotHz) > kSounds && b.ToneLevel(kMusicHz) < kGone;
    };
    ASSERT_TRUE(capture.WaitForOne(capture.Count(), kPatience, shotAlone))
        << "a shot is heard with the music off";
    mark = capture.Count();
    ASSERT_TRUE(capture.WaitFor(mark, 8));
    for (const MixedBuffer& buffer : capture.Since(mark, 8)) {
        EXPECT_LT(buffer.ToneLevel(kMusicHz), kGone) << "the music stays off";
    }
    EXPECT_FALSE(sound->SetNextPlayMusic.IsRunning());
}
