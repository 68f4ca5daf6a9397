/*
 * Checks how the sound manager plays short effects and background music, and measures the loudness
 * of the game's own effect table. Effects appear as root objects copied from a prefab, so the
 * tests count those roots to see what is playing and when it ends. Music uses a single source
 * under the manager, and a timed routine moves the playlist on at the end of each track. The clips
 * are written with known, different lengths, which lets the tests step time just past one end
 * without reaching the next. Both parts depend on switches kept in the settings store.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/ManagerFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/resources/Template.h"
#include "services/SoundManager.h"

namespace {

class SoundManagerTest : public ManagerFixture {
protected:
    // Effect rows name clips under Sound/UI and playlist rows name clips under Sound, so the files
    // are written where each lookup goes. Both switches start as on, and a test that needs silence
    // turns one off itself. The music source is a child object, so it never shows up among the
    // roots that are counted as copies.
    SoundManagerTest() {
        assets.WriteWav("Sound/UI/Short", 0.2f);
        assets.WriteWav("Sound/UI/Long", 0.5f);
        assets.WriteWav("Sound/TrackA", 1.0f);
        assets.WriteWav("Sound/TrackB", 2.0f);
        assets.WriteWav("Sound/TrackC", 3.0f);
        assets.Write("SoundCopy", ".json",
                     R"({"name": "SoundCopy", "components": [{"type": "AudioSource"}]})");
        store->SetString("SoundIndex", "1");
        store->SetString("MusicIndex", "1");
        SceneObject& object = Create("SoundManager");
        sound = &object.AddComponent<SoundManager>();
        music = &Create("Music", &object).AddComponent<AudioSource>();
        sound->MusicSource = music;
        sound->SoundPrefab.path = "SoundCopy";
    }

    int Copies() const {
        int count = 0;
        for (SceneObject* root : world->Roots()) {
            // A copy already marked for destruction may still be listed among the roots, so it is
            // left out of the count.
            count += root->Name() == "SoundCopy" && !root->IsBeingDestroyed() ? 1 : 0;
        }
        return count;
    }
    void Playlist(std::initializer_list<const char*> clips) {
        for (const char* clip : clips) {
            sound->musicLists.push_back({clip, 0.5f});
        }
    }
    // Gives the clip's name with its folder, such as "Sound/TrackB", or an empty string while the
    // source has no clip.
    std::string MusicClip() const {
        return music->Clip() != nullptr ? music->Clip()->Name() : std::string();
    }

    AssetFolder assets;
    SoundManager* sound = nullptr;
    AudioSource* music = nullptr;
};

using Row = SoundManager::SoundList;

}  // namespace

TEST_F(SoundManagerTest, WithSoundsOffNothingPlaysButUnusedAssetsAreStillReleased) {
    sound->soundLists = {Row{SoundManager::SoundID::Click, "Short", 1.0f, false}};
    for (const char* stored : {"0", ""}) {
        SCOPED_TRACE(stored);
        store->SetString("SoundIndex", stored);
        ResourceLoader::Load<AudioClip>("Sound/UI/Long");  // cached, held by nothing
        // Counted after the load, so the count includes the unused clip and must drop when the
        // call releases it, even though no sound is played.
        const size_t cached = ResourceLoader::CachedCount();
        sound->CreateSoundPrefab(SoundManager::SoundID::Click);
        EXPECT_LT(ResourceLoader::CachedCount(), cached);
        EXPECT_EQ(Copies(), 0);
    }
}

TEST_F(SoundManagerTest, EveryMatchingRowPlaysACopyThatLastsOneClipLength) {
    sound->soundLists = {Row{SoundManager::SoundID::Click, "Short", 0.8f, false},
                         Row{SoundManager::SoundID::Click, "Long", 0.6f, true}};
    sound->CreateSoundPrefab(SoundManager::SoundID::Click);
    ASSERT_EQ(Copies(), 2);
    std::vector<AudioSource*> sources;
    // The copies are expected in the order of the table's rows: the first source is Short and the
    // second is Long.
    for (SceneObject* root : world->Roots()) {
        if (root->Name() == "SoundCopy") {
            sources.push_back(root->GetComponent<AudioSource>());
        }
    }
    EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.8f);
    EXPECT_FALSE(sources[0]->loop);
    EXPECT_FLOAT_EQ(sources[1]->Volume(), 0.6f);
    EXPECT_TRUE(sources[1]->loop);
    // 0.25 s is past Short's 0.2 s but within Long's 0.5 s, so one copy remains. The next 0.3 s
    // brings the total to 0.55 s and ends the other.
    Advance(0.25f);
    EXPECT_EQ(Copies(), 1);
    // The looping copy goes after one length of its clip all the same.
    Advance(0.3f);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(SoundManagerTest, AClipThatCannotBeLoadedPlaysNothingAndTheOthersStillPlay) {
    // The bad row comes first, so a failure that ended the whole call would also lose the Short
    // copy.
    sound->soundLists = {Row{SoundManager::SoundID::Click, "NoSuchClip", 1.0f, false},
                         Row{SoundManager::SoundID::Click, "Short", 1.0f, false}};
    Log::Capture log;
    sound->CreateSoundPrefab(SoundManager::SoundID::Click);
    Step();
    EXPECT_EQ(Copies(), 1);
    EXPECT_TRUE(log.ContainsError("NoSuchClip"));
    // With an empty table the call adds nothing, and 0.3 s is enough for the earlier Short copy to
    // end.
    sound->soundLists.clear();
    sound->CreateSoundPrefab(SoundManager::SoundID::Click);
    Step();
    Advance(0.3f);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(SoundManagerTest, TheMusicSwitchDecidesAtTheFirstRunAndTheToggleFlipsIt) {
    // Set before the first step, because that is when the manager reads the switch.
    store->SetString("MusicIndex", "0");
    Step();
    EXPECT_FALSE(music->Enabled());
    store->SetString("MusicIndex", "1");
    Step(10);
    EXPECT_FALSE(music->Enabled());  // nothing checks the switch again by itself
    // The toggle turns the source on and then off again while the test leaves "1" stored.
    // CheckSoundSystem then brings the source back in line with the stored value.
    sound->CheckRadioButton();
    EXPECT_TRUE(music->Enabled());
    sound->CheckRadioButton();
    EXPECT_FALSE(music->Enabled());
    sound->CheckSoundSystem();
    EXPECT_TRUE(music->Enabled());
}

TEST_F(SoundManagerTest, TheNextTrackFollowsThePlaylistAndWraps) {
    Playlist({"TrackA", "TrackB", "TrackC"});
    Step();
    // The index moves on before a track is played, so the first call starts at TrackB and not at
    // TrackA.
    sound->NextPlayMusic();
    EXPECT_EQ(sound->MusicIndex, 1);
    EXPECT_EQ(MusicClip(), "Sound/TrackB");
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    // TrackB lasts 2 s and TrackC 3 s, so each advance ends just past one track: the index goes
    // from 1 to 2, then wraps to 0.
    Advance(2.05f);
    EXPECT_EQ(sound->MusicIndex, 2);
    Advance(3.05f);
    EXPECT_EQ(sound->MusicIndex, 0);
    EXPECT_EQ(MusicClip(), "Sound/TrackA");
}

TEST_F(SoundManagerTest, TwoQuickCallsSkipATrackAndLeaveOneWaitTimedFromTheSecond) {
    Playlist({"TrackA", "TrackB", "TrackC"});
    Step();
    sound->NextPlayMusic();
    // The first call's wait for TrackB would end at 2.0 s. The second call, at 0.5 s, starts the 3
    // s TrackC, whose wait ends at 3.5 s. The checks fall at 3.4 s and 3.6 s; a surviving first
    // wait would have moved the index early.
    Advance(0.5f);
    sound->NextPlayMusic();
    EXPECT_EQ(sound->MusicIndex, 2);
    // The second call must replace the first wait, or two routines would both push the playlist
    // on.
    EXPECT_EQ(world->Routines().RunningCount(), 1u);
    Advance(2.9f);  // past where the first call's wait would have ended
    EXPECT_EQ(sound->MusicIndex, 2);
    Advance(0.2f);
    EXPECT_EQ(sound->MusicIndex, 0);
}

TEST_F(SoundManagerTest, AOneTrackPlaylistRepeatsItsTrack) {
    Playlist({"TrackA"});
    Step();
    sound->NextPlayMusic();
    EXPECT_EQ(sound->MusicIndex, 0);
    Advance(1.05f);
    EXPECT_EQ(sound->MusicIndex, 0);
    // The index is 0 whether or not the track repeats, so the running wait is what shows that it
    // was started again.
    EXPECT_TRUE(sound->SetNextPlayMusic.IsRunning());
}

TEST_F(SoundManagerTest, AnEmptyPlaylistOrAMissingTrackPlaysNothing) {
    Step();
    Log::Capture log;
    // An empty list has no next index to wrap to, so the call reports an error and starts no wait.
    sound->NextPlayMusic();
    EXPECT_TRUE(log.ContainsError("playlist is empty"));
    EXPECT_FALSE(sound->SetNextPlayMusic.IsRunning());

    // From index 0 the next entry is the missing track. With no clip there is no length to wait
    // for, so no wait may be left running.
    Playlist({"TrackA", "NoSuchTrack"});
    sound->NextPlayMusic();
    EXPECT_FALSE(sound->SetNextPlayMusic.IsRunning());
    EXPECT_NE(MusicClip(), "Sound/NoSuchTrack");
    Step(3);
}

TEST_F(SoundManagerTest, WithMusicSwitchedOffThePlaylistStopsAtTheTracksEnd) {
    Playlist({"TrackA", "TrackB"});
    Step();
    sound->NextPlayMusic();
    EXPECT_EQ(sound->MusicIndex, 1);
    // Switching off in the middle of a track is seen when the 2 s wait for TrackB ends: the index
    // stays at 1 and no new wait begins.
    store->SetString("MusicIndex", "0");
    Advance(2.1f);
    EXPECT_EQ(sound->MusicIndex, 1);
    EXPECT_FALSE(sound->SetNextPlayMusic.IsRunning());
    sound->NextPlayMusic();  // refused while off
    EXPECT_EQ(sound->MusicIndex, 1);
}

TEST_F(SoundManagerTest, AVolleyIsHeldToItsVoicesAndTheGapBetweenStarts) {
    using ID = SoundManager::SoundID;
    // Every row uses the 0.5 s Long clip, so no voice ends by itself during the first checks,
    // which cover only 0.12 s.
    sound->soundLists = {Row{ID::HitBody, "Long", 1.0f, false},
                         Row{ID::HitFloor, "Long", 1.0f, false},
                         Row{ID::RagdollThud, "Long", 1.0f, false}};
    // Each limit gives a sound, its most voices at once and the least time between two starts.
    // HitFloor has no entry, so only the overall cap of 5 can refuse it.
    sound->soundLimits = {{ID::HitBody, 3, 0.0f}, {ID::RagdollThud, 4, 0.1f}};
    sound->MaxEffectVoices = 5;
    Step();
    // Six pellets land at once: three are heard.
    for (int pellet = 0; pellet < 6; ++pellet) {
        sound->CreateSoundPrefabAt(ID::HitBody, glm::vec3(0.0f));
    }
    EXPECT_EQ(Copies(), 3);
    // Two thuds in one frame: the gap lets one through; after the gap the next is heard.
    sound->CreateSoundPrefabAt(ID::RagdollThud, glm::vec3(0.0f));
    sound->CreateSoundPrefabAt(ID::RagdollThud, glm::vec3(0.0f));
    // Three hits plus one thud; the second thud comes 0 s after the first, inside the 0.1 s gap.
    EXPECT_EQ(Copies(), 4);
    // 0.12 s clears the gap but not the clips, so the new thud is the fifth voice and fills the
    // cap.
    Advance(0.12f);
    sound->CreateSoundPrefabAt(ID::RagdollThud, glm::vec3(0.0f));
    EXPECT_EQ(Copies(), 5);
    // Every sound together stays under the cap.
    sound->CreateSoundPrefabAt(ID::HitFloor, glm::vec3(0.0f));
    EXPECT_EQ(Copies(), 5);
    // Once they have ended there is room again.
    Advance(0.6f);
    // After 0.6 s all five 0.5 s clips are over, so the one copy counted is this new one.
    sound->CreateSoundPrefabAt(ID::HitFloor, glm::vec3(0.0f));
    EXPECT_EQ(Copies(), 1);
}

TEST_F(SoundManagerTest, ASoundOfTheWorldIsPlacedWhereItHappened) {
    sound->soundLists = {Row{SoundManager::SoundID::HitProp, "Short", 1.0f, false}};
    Step();
    // The same row is played both ways: a call with a position gives a spatial copy placed there,
    // and a call without one gives a copy that is not spatial.
    sound->CreateSoundPrefabAt(SoundManager::SoundID::HitProp, glm::vec3(4.0f, 1.0f, 9.0f));
    sound->CreateSoundPrefab(SoundManager::SoundID::HitProp);
    std::vector<SceneObject*> copies;
    for (SceneObject* root : world->Roots()) {
        if (root->Name() == "SoundCopy") {
            copies.push_back(root);
        }
    }
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->Position(), glm::vec3(4.0f, 1.0f, 9.0f));
    EXPECT_TRUE(copies[0]->GetComponent<AudioSource>()->spatial);
    EXPECT_FALSE(copies[1]->GetComponent<AudioSource>()->spatial);
}

TEST_F(SoundManagerTest, ThePlaylistKeepsToTheMoodAndAChangeOfMoodStartsItsTrack) {
    using Mood = SoundManager::MusicMood;
    sound->musicLists = {
        {"TrackA", 0.5f, Mood::Menu}, {"TrackB", 0.5f, Mood::Play}, {"TrackC", 0.5f, Mood::Play}};
    Step();
    // The search starts after index 0, passes the two play tracks and wraps round to TrackA, the
    // only one that fits the starting mood.
    sound->NextPlayMusic();
    EXPECT_EQ(MusicClip(), "Sound/TrackA");  // the only menu track, found past the play ones
    // A change of mood starts a fitting track at once, without waiting for the current one to end.
    sound->SetMusicMood(Mood::Play);
    EXPECT_EQ(MusicClip(), "Sound/TrackB");
    Advance(2.05f);
    EXPECT_EQ(MusicClip(), "Sound/TrackC");
    Advance(3.05f);
    EXPECT_EQ(MusicClip(), "Sound/TrackB");  // the menu track is passed over in play
    sound->SetMusicMood(Mood::Play);         // no change, no new track
    EXPECT_EQ(MusicClip(), "Sound/TrackB");
    sound->SetMusicMood(Mood::Menu);
    EXPECT_EQ(MusicClip(), "Sound/TrackA");
}

namespace {

// The root mean square and the peak of a clip as the mixer holds it (signed 16-bit samples),
// each scaled by a volume.
struct Level {
    // Both values are in sample units, where full scale is 32767, so they compare directly with
    // the limits used below.
    double rms = 0.0;
    double peak = 0.0;
};

// The clip must have a chunk, since it is read without a check; the caller asserts that first. The
// length is in bytes, so it is divided by the sample size, and the samples of all channels are
// measured as one run. A clip with no samples gives 0 and avoids a division by zero.
Level LevelOf(const AudioClip& clip, float volume) {
    const Mix_Chunk* chunk = clip.Chunk();
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t count = chunk->alen / sizeof(int16_t);
    double sum = 0.0;
    double peak = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // Converted to double before multiplying and adding, because a sum of squares over a whole
        // clip would soon overflow an int.
        sum += static_cast<double>(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
    }
    const double rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    return {rms * volume, peak * volume};
}

// Uses the plain fixture without the clips and prefab that SoundManagerTest writes, since the
// game's own table is measured here.
class SoundLevelsTest : public ManagerFixture {};

}  // namespace

// The game's own table of effect volumes keeps every effect at or under about -18 dBFS of power
// (4100 of 32767): with the music beneath and a few hits at once, a louder one, such as a stinger
// mixed over a volley, drives the sum into clipping and drowns everything else out.
TEST_F(SoundLevelsTest, NoEffectOfTheGamesTableIsMixedLouderThanTheRest) {
    // SDL_mixer converts samples to the opened device's format as it loads them, so the device has
    // to be open before any clip is.
    ASSERT_TRUE(AudioDevice::EnsureOpen());
    const std::shared_ptr<Template> manager =
        ResourceLoader::Load<Template>("Managers/SoundManager");
    ASSERT_NE(manager, nullptr);
    const std::unique_ptr<SoundManager> table = manager->DescribeRootComponent<SoundManager>();
    ASSERT_NE(table, nullptr);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(table->soundLists.empty());
    constexpr double kLoudest = 4100.0;
    for (const SoundManager::SoundList& row : table->soundLists) {
        const std::shared_ptr<AudioClip> clip =
            ResourceLoader::Load<AudioClip>(table->SoundResourceName + "/" + row.audioClipName);
        ASSERT_NE(clip, nullptr) << row.audioClipName;
        ASSERT_NE(clip->Chunk(), nullptr) << row.audioClipName;
        // The row's volume scales the measured power: a clip at 8000 with volume 0.5 counts as
        // 4000 and stays under the limit.
        const Level level = LevelOf(*clip, row.volume);
        EXPECT_LE(level.rms, kLoudest) << row.audioClipName << " at volume " << row.volume;
        // The lower limit catches the opposite mistake, such as a volume of 0 or a silent clip,
        // which the upper one would let through.
        EXPECT_GT(level.rms, 300.0) << row.audioClipName << " is hardly heard";
    }
}
