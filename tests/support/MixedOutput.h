#pragma once

// What the player hears: the mixer's finished output, captured buffer by buffer after everything
// (effects and music) has been mixed. The device runs in real time, so the tests wait for
// buffers to be mixed; what they assert is the content of those buffers. Header only: only the
// test programs that link the audio library include it.
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct MixedBuffer {
    int peak = 0;                  // largest sample magnitude, 16-bit
    float crossingsPerSecond = 0;  // sign changes of the left channel: twice the pitch
    std::vector<float> left;       // the left channel's samples
    std::chrono::steady_clock::time_point mixedAt;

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
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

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
    std::vector<MixedBuffer> All() {
        std::lock_guard<std::mutex> lock(mutex);
        return buffers;
    }

private:
    static void Mixed(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<OutputCapture*>(self);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        const int channels = std::max(1, AudioDevice::Channels());
        const int frames = bytes / static_cast<int>(sizeof(int16_t)) / channels;
        MixedBuffer buffer;
        buffer.mixedAt = std::chrono::steady_clock::now();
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
        capture->buffers.push_back(std::move(buffer));
    }

    std::mutex mutex;
    std::vector<MixedBuffer> buffers;
};

// The bytes of a mono 16-bit WAV file of a loud sine tone.
inline std::string ToneWav(float hz, float seconds) {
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
    return wav;
}
