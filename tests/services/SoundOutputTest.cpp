// What the player hears: the mixer's finished output, captured buffer by buffer after
// everything (effects and music) has been mixed. The device runs in real time, so the tests
// wait for buffers to be mixed; what they assert is the content of those buffers.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ManagerFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "services/SoundManager.h"

namespace {

struct MixedBuffer {
    int peak = 0;                  // largest sample magnitude, 16-bit
    float crossingsPerSecond = 0;  // sign changes of the left channel: twice the pitch
    std::vector<float> left;       // the left channel's samples

    // The amplitude of one pitch in the buffer (Goertzel over a Hann window, so a loud tone
    // elsewhere in the spectrum hardly leaks into it): about the tone's own peak when it sounds.
    float ToneLevel(float hz) const {
        const size_t n = left.size();
        if (n < 2) {
            return 0.0f;
        }
        const double w = 2.0 * kPi * hz / AudioDevice::Frequency();
        double s1 = 0.0;
        double s2 = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n - 1));
            const double s0 = left[i] * hann + 2.0 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
        return static_cast<float>(std::sqrt(std::max(power, 0.0)) * 4.0 / double(n));
    }

    static constexpr double kPi = 3.14159265358979;
};

class OutputCapture {
public:
    OutputCapture() { Mix_SetPostMix(&OutputCapture::Mixed, this); }
    ~OutputCapture() { Mix_SetPostMix(nullptr, nullptr); }

    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return buffers.size();
    }
    // Waits until count buffers have been mixed after the mark; false if the device never
    // gets there (a device that does not mix is a failure of its own).
    bool WaitFor(size_t mark, size_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Count() < mark + count) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Waits for a buffer after the mark that satisfies the test, among the next count.
    template <class Test>
    bool WaitForOne(size_t mark, size_t count, Test test) {
        if (!WaitFor(mark, count)) {
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = mark; i < mark + count; ++i) {
            if (test(buffers[i])) {
                return true;
            }
        }
        return false;
    }
    std::vector<MixedBuffer> Since(size_t mark, size_t count) {
        std::lock_guard<std::mutex> lock(mutex);
        return {buffers.begin() + static_cast<std::ptrdiff_t>(mark),
                buffers.begin() + static_cast<std::ptrdiff_t>(mark + count)};
    }

private:
    static void Mixed(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<OutputCapture*>(self);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        const int channels = std::max(1, AudioDevice::Channels());
        const int frames = bytes / static_cast<int>(sizeof(int16_t)) / channels;
        MixedBuffer buffer;
        buffer.left.reserve(static_cast<size_t>(std::max(frames, 0)));
        int crossings = 0;
        for (int frame = 0; frame < frames; ++frame) {
            buffer.left.push_back(samples[frame * channels]);
            for (int c = 0; c < channels; ++c) {
                buffer.peak = std::max(buffer.peak, std::abs(int(samples[frame * channels + c])));
            }
            if (frame > 0 &&
                (samples[frame * channels] >= 0) != (samples[(frame - 1) * channels] >= 0)) {
                ++crossings;
            }
        }
        if (frames > 0) {
            buffer.crossingsPerSecond =
                static_cast<float>(crossings) * AudioDevice::Frequency() / frames;
        }
        std::lock_guard<std::mutex> lock(capture->mutex);
        capture->buffers.push_back(buffer);
    }

    std::mutex mutex;
    std::vector<MixedBuffer> buffers;
};

// A mono 16-bit WAV of a loud sine tone.
void WriteTone(const AssetFolder& assets, const std::string& resourcePath, float hz,
               float seconds) {
    constexpr uint32_t kRate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * kRate);
    std::string wav = "RIFF";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            wav += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    auto put16 = [&](uint16_t v) {
        wav += static_cast<char>(v & 0xff);
        wav += static_cast<char>(v >> 8);
    };
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        put16(static_cast<uint16_t>(
            static_cast<int16_t>(16000.0 * std::sin(2.0 * 3.14159265 * hz * i / kRate))));
    }
    assets.Write(resourcePath, ".wav", wav);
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
