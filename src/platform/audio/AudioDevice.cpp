#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kOutputRate = 44100;  // frames per second
constexpr int kChunkFrames = 1024;  // device buffer; about 23 ms at 44.1 kHz

struct ChannelState {
    uint64_t serial = 0;
    std::shared_ptr<AudioClip> clip;  // kept alive while the channel may still mix it
};

struct DeviceState {
    bool open = false;
    bool failed = false;
    bool paused = false;
    int frequency = 0;
    int channels = 0;
    int bytesPerSample = 0;
    uint64_t nextSerial = 1;
    std::vector<ChannelState> channelStates;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Audio: SDL audio could not start: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kOutputRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Log::Error(std::string("Audio: the sound device could not be opened: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool Valid(const DeviceState& state, const AudioDevice::Voice& voice) {
    return state.open && voice.channel >= 0 &&
           voice.channel < static_cast<int>(state.channelStates.size()) &&
           state.channelStates[voice.channel].serial == voice.serial;
}

int ToMixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

namespace AudioDevice {

bool EnsureOpen() {
    DeviceState& state = State();
    if (state.open || state.failed) {
        return state.open;
    }
    Mix_Init(MIX_INIT_OGG);
    bool opened = OpenMixer();
    if (!opened) {
        // A machine without a sound card still plays the game, silently, with the same timing.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = OpenMixer();
        if (opened) {
            Log::Info("Audio: no usable sound device; playing silently through the dummy driver");
        }
    }
    if (!opened) {
        state.failed = true;
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&state.frequency, &format, &state.channels);
    state.bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    state.channelStates.resize(Mix_AllocateChannels(kInitialChannels));
    state.open = true;
    if (state.paused) {
        Mix_Pause(-1);
    }
    return true;
}

bool IsOpen() {
    return State().open;
}
int Frequency() {
    return State().frequency;
}
int Channels() {
    return State().channels;
}
int BytesPerSample() {
    return State().bytesPerSample;
}

Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->Chunk() == nullptr || !EnsureOpen()) {
        return {};
    }
    DeviceState& state = State();
    int channel = Mix_PlayChannel(-1, clip->Chunk(), loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(state.channelStates.size()) < kMaxChannels) {
        const int grown = std::min(kMaxChannels, static_cast<int>(state.channelStates.size()) * 2);
        state.channelStates.resize(Mix_AllocateChannels(grown));
        channel = Mix_PlayChannel(-1, clip->Chunk(), loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Error("Audio: every mixer channel is busy; '" + clip->Name() + "' was not played");
        return {};
    }
    Mix_Volume(channel, ToMixerVolume(volume));
    if (state.paused) {
        Mix_Pause(channel);
    }
    ChannelState& slot = state.channelStates[channel];
    slot.serial = state.nextSerial++;
    slot.clip = clip;
    return {channel, slot.serial};
}

void Stop(const Voice& voice) {
    DeviceState& state = State();
    if (!Valid(state, voice)) {
        return;
    }
    Mix_HaltChannel(voice.channel);
    state.channelStates[voice.channel].serial = 0;
    state.channelStates[voice.channel].clip.reset();
}

bool IsPlaying(const Voice& voice) {
    const DeviceState& state = State();
    return Valid(state, voice) && Mix_Playing(voice.channel) != 0;
}

void SetVolume(const Voice& voice, float volume) {
    if (Valid(State(), voice)) {
        Mix_Volume(voice.channel, ToMixerVolume(volume));
    }
}

void SetPaused(bool paused) {
    DeviceState& state = State();
    if (state.paused == paused) {
        return;
    }
    state.paused = paused;
    if (!state.open) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

bool IsPaused() {
    return State().paused;
}

int ActiveVoiceCount() {
    const DeviceState& state = State();
    if (!state.open) {
        return 0;
    }
    int count = 0;
    for (size_t channel = 0; channel < state.channelStates.size(); ++channel) {
        if (state.channelStates[channel].serial != 0 && Mix_Playing(static_cast<int>(channel))) {
            ++count;
        }
    }
    return count;
}

}  // namespace AudioDevice
