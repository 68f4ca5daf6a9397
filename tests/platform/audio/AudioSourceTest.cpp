/*
 * Plays generated and copied sound files through the real audio device and checks loading,
 * playing, stopping, pausing and the end of a sound. The fixture writes its files into a temporary
 * asset folder and points ResourceLoader there, so clips load by path as in the game. The first
 * group covers decoded clips on mixer channels; AudioStreamTest adds streamed music, which has a
 * single place in the mixer. Pause and the music setting belong to the device and not to a source,
 * so the fixtures reset them between tests.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "support/WorldFixture.h"

namespace {

// A mono 16-bit WAV of a sine tone.
void WriteTone(const std::string& file, int rate, float seconds) {
    // Mono means one sample per frame. For 22050 Hz and 0.25 s the product 5512.5 is cut to 5512
    // frames, or 11024 data bytes, well within the tests' length tolerance.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(i * 2.0 * 3.14159265 * 440.0 / rate));
    }
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    // Numbers are written as they lie in memory, which gives the little-endian order WAV wants on
    // a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data header, then the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Size of the format body, which is the six fields written next: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second; after it come the bytes per frame and the bits per sample. All three must
    // agree with the 16-bit mono samples.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class AudioSourceTest : public WorldFixture {
protected:
    void SetUp() override {
        ResourceLoader::SetRoot(assets.Path());
        WriteTone(assets.File("Sound/UI/Click.wav"), 22050, 0.25f);
        WriteTone(assets.File("Sound/Long.wav"), 44100, 3.0f);
        ASSERT_TRUE(AudioDevice::EnsureOpen());
        // The pause is held by the device, so one left on by an earlier test would hold the sounds
        // here too.
        AudioDevice::SetPaused(false);
    }
    void TearDown() override {
        // The temporary folder is a member of this class and would be destroyed before the base
        // class's world. Dropping the world first ends the sources while their files still exist.
        world.reset();
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    }

    // A path that does not load hands the source a null clip, which the test for missing clips
    // relies on.
    AudioSource& MakeSource(const std::string& clipPath) {
        AudioSource& source = Create("speaker").AddComponent<AudioSource>();
        source.SetClip(ResourceLoader::Load<AudioClip>(clipPath));
        return source;
    }

    TemporaryDirectory assets;
};

TEST_F(AudioSourceTest, ClipLengthIsTheFileDurationWhateverItsRate) {
    // 22.05 kHz mono is resampled to the device's format; the length must still be the file's.
    auto click = ResourceLoader::Load<AudioClip>("Sound/UI/Click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->Length(), 0.25f, 0.002f);
    EXPECT_NEAR(ResourceLoader::Load<AudioClip>("Sound/Long")->Length(), 3.0f, 0.002f);
    // Loaded once per path.
    EXPECT_EQ(ResourceLoader::Load<AudioClip>("Sound/UI/Click"), click);
}

TEST_F(AudioSourceTest, OggClipsLoadByTheSameResourcePath) {
    // Made with oggenc from a half-second 660 Hz tone at 22.05 kHz.
    std::filesystem::copy_file(
        std::string(STAGESTRIKE_ASSET_DIR) + "/../tests/platform/audio/fixtures/Tone.ogg",
        assets.File("Sound/Tone.ogg"));
    // The path carries no extension: the same form finds Click.wav above and Tone.ogg here.
    auto tone = ResourceLoader::Load<AudioClip>("Sound/Tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_NEAR(tone->Length(), 0.5f, 0.01f);
    AudioSource& source = MakeSource("Sound/Tone");
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AMissingOrBrokenClipIsAnErrorLineAndNull) {
    std::ofstream(assets.File("Sound/Broken.wav")) << "not a wave file";
    Log::Capture log;
    EXPECT_EQ(ResourceLoader::Load<AudioClip>("Sound/Nothing"), nullptr);
    EXPECT_TRUE(log.ContainsError("Sound/Nothing: no clip at"));
    EXPECT_EQ(ResourceLoader::Load<AudioClip>("Sound/Broken"), nullptr);
    EXPECT_TRUE(log.ContainsError("Sound/Broken: cannot decode"));
    // With a null clip Play() does nothing visible: the source stays silent and its length is
    // zero.
    AudioSource& source = MakeSource("Sound/Nothing");
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Length(), 0.0f);
}

TEST_F(AudioSourceTest, PlaysUntilStoppedAndAShortClipEndsByItself) {
    AudioSource& longSource = MakeSource("Sound/Long");
    longSource.Play();
    EXPECT_TRUE(longSource.IsPlaying());
    longSource.Stop();
    EXPECT_FALSE(longSource.IsPlaying());

    AudioSource& click = MakeSource("Sound/UI/Click");
    click.Play();
    EXPECT_TRUE(click.IsPlaying());
    // The dummy driver consumes sound in real time; wait for the quarter second to run out.
    for (int i = 0; i < 400 && click.IsPlaying(); ++i) {
        // At most 400 waits of 10 ms, so a clip that never ended would fail the check below after
        // about four seconds instead of hanging the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(click.IsPlaying());
}

TEST_F(AudioSourceTest, AStoppedSourceDoesNotClaimOrStopTheNextPlayOnItsChannel) {
    AudioSource& first = MakeSource("Sound/Long");
    AudioSource& second = MakeSource("Sound/Long");
    first.Play();
    first.Stop();
    second.Play();  // most likely on the channel the first one left
    EXPECT_FALSE(first.IsPlaying());
    // This second stop comes after the channel may have passed to the other source, so it must end
    // only a sound that first still owns.
    first.Stop();
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceIsSilent) {
    AudioSource& source = MakeSource("Sound/Long");
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // Play() on a disabled source must not start anything; the source is heard again only after it
    // is enabled and played anew.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // The source itself is still enabled here, so this shows that an inactive object silences it
    // as well.
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectEndsItsSound) {
    AudioSource& source = MakeSource("Sound/Long");
    source.Play();
    // The count covers the whole device, so the test compares before and after instead of
    // expecting a fixed number.
    const int before = AudioDevice::ActiveVoiceCount();
    world->Destroy(&source.Object());
    Step();
    EXPECT_EQ(AudioDevice::ActiveVoiceCount(), before - 1);
}

TEST_F(AudioSourceTest, FromATemplateWithPlayOnAwake) {
    std::ofstream(assets.File("Speaker.json")) << R"({ "name": "Speaker", "components": [
        { "type": "AudioSource", "fields": { "clip": "Sound/Long", "volume": 0.5, "loop": true,
          "playOnAwake": true } } ] })";
    // Neither Play() nor Step() is called after this, so the sound must have started while the
    // template was being instantiated.
    SceneObject* speaker = InstantiateTemplate(*world, "Speaker");
    ASSERT_NE(speaker, nullptr);
    auto* source = speaker->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_NEAR(source->Length(), 3.0f, 0.002f);
}

TEST_F(AudioSourceTest, TheGlobalPauseHoldsPlayingAndNewSounds) {
    AudioSource& playing = MakeSource("Sound/Long");
    playing.Play();
    AudioDevice::SetPaused(true);
    AudioSource& later = MakeSource("Sound/UI/Click");
    // A sound started during the pause must count as playing although it is held, or its owner
    // would take it for finished.
    later.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // longer than the click
    // Paused sounds keep their place: still playing, neither has run out.
    EXPECT_TRUE(playing.IsPlaying());
    EXPECT_TRUE(later.IsPlaying());
    // Channel -1 asks the mixer about all channels. IsPlaying() is true with or without the pause,
    // so only the mixer can show that sounds are really held.
    EXPECT_GT(Mix_Paused(-1), 0);
    AudioDevice::SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

}  // namespace

namespace {

class AudioStreamTest : public AudioSourceTest {
protected:
    void SetUp() override {
        // The base set-up must run first: it creates the Sound folder that the copy goes into.
        AudioSourceTest::SetUp();
        std::filesystem::copy_file(
            std::string(STAGESTRIKE_ASSET_DIR) + "/../tests/platform/audio/fixtures/Tone.ogg",
            assets.File("Sound/Tone.ogg"));
    }
    void TearDown() override {
        // This setting also outlives a test, so the one that turns music off cannot leave it off
        // for the next.
        AudioDevice::SetMusicHeard(true);
        AudioSourceTest::TearDown();
    }

    // Unlike MakeSource, this gives the source a clip that is read while it plays instead of one
    // decoded beforehand.
    AudioSource& MakeStreamSource(const std::string& clipPath) {
        AudioSource& source = Create("music").AddComponent<AudioSource>();
        source.SetClip(AudioClip::LoadStream(clipPath));
        return source;
    }
};

TEST_F(AudioStreamTest, AStreamedTrackHasTheLengthOfTheDecodedClip) {
    for (const char* path : {"Sound/Long", "Sound/Tone"}) {
        SCOPED_TRACE(path);
        auto stream = AudioClip::LoadStream(path);
        ASSERT_NE(stream, nullptr);
        // A streamed clip has a stream and no chunk; its length must still match that of the
        // decoded clip from the same file.
        EXPECT_NE(stream->Stream(), nullptr);
        EXPECT_EQ(stream->Chunk(), nullptr);
        EXPECT_NEAR(stream->Length(), ResourceLoader::Load<AudioClip>(path)->Length(), 0.01f);
    }
    Log::Capture log;
    EXPECT_EQ(AudioClip::LoadStream("Sound/Nothing"), nullptr);
    EXPECT_TRUE(log.ContainsError("Sound/Nothing: no track at"));
}

TEST_F(AudioStreamTest, ANewTrackReplacesThePlayingOneAndAStaleStopLeavesItAlone) {
    AudioSource& first = MakeStreamSource("Sound/Long");
    AudioSource& second = MakeStreamSource("Sound/Tone");
    first.Play();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_NE(Mix_PlayingMusic(), 0);
    // The mixer plays one music track at a time, so starting the second ends the first without a
    // call to first.Stop().
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    // The first source no longer owns the music, so its late stop must not reach the second one's
    // track.
    first.Stop();
    EXPECT_TRUE(second.IsPlaying());
    AudioDevice::SetPaused(true);
    // SDL_mixer pauses music apart from channels, so the device's pause has to reach both; the
    // earlier pause test covers the channels.
    EXPECT_NE(Mix_PausedMusic(), 0);
    AudioDevice::SetPaused(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    second.Stop();
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioStreamTest, MusicNobodyHearsIsNeverDecodedButPlaysUntilStopped) {
    AudioDevice::SetMusicHeard(false);
    AudioSource& music = MakeStreamSource("Sound/Tone");
    ASSERT_NE(music.Clip(), nullptr);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    // The source reports that it plays while the mixer has no music at all, so its answer cannot
    // come from the mixer.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Past the half-second track: the playlist, not the mixer, decides when it is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

}  // namespace
