#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
// The rate every sound of the game is made at (tools/soundgen): an effect is not resampled when
// it is first played, in the middle of a level, nor the music while it streams. The system's
// own mixer brings the output to the hardware's rate.
constexpr int kOutputRate = 22050;  // frames per second
constexpr int kChunkFrames = 512;   // device buffer; about 23 ms

struct ChannelState {
    uint64_t serial = 0;
    std::shared_ptr<AudioClip> clip;  // kept alive while the channel may still mix it
};

// A voice's channel number for the music stream, which has no mixer channel of its own.
constexpr int kMusicChannel = -2;

struct DeviceState {
    bool open = false;
    bool musicHeard = true;
    uint64_t musicSerial = 0;
    std::shared_ptr<AudioClip> music;  // the stream the mixer reads while it plays
    bool failed = false;
    bool paused = false;
    int frequency = 0;
    int channels = 0;
    int bytesPerSample = 0;
    uint64_t nextSerial = 1;
    std::vector<ChannelState> channelStates;
    glm::vec3 listenerPosition{0.0f};
    glm::quat listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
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

// A channel that is not mixing, so that its panning can be set before its sound starts; -1
// when every one is busy.
int FreeChannel(const DeviceState& state) {
    for (size_t channel = 0; channel < state.channelStates.size(); ++channel) {
        if (Mix_Playing(static_cast<int>(channel)) == 0) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

void ApplyPlacement(int channel, AudioDevice::Placement placement) {
    // A channel keeps its effects from the sound before; start from a clean one.
    Mix_UnregisterAllEffects(channel);
    const float pan = std::clamp(placement.pan, -1.0f, 1.0f);
    const float distance = std::clamp(placement.distance, 0.0f, 1.0f);
    if (pan != 0.0f) {
        // The far side keeps some of the sound, as in a room, instead of cutting out.
        const auto side = [](float amount) {
            return static_cast<Uint8>(std::clamp(1.0f - 0.75f * amount, 0.0f, 1.0f) * 255.0f);
        };
        Mix_SetPanning(channel, side(pan), side(-pan));
    }
    if (distance > 0.0f) {
        Mix_SetDistance(channel, static_cast<Uint8>(distance * 230.0f));
    }
}

int ToMixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// The mixer marks a paused channel with the tick count of the pause, and a mark of zero reads as
// "not paused". A pause within the first millisecond after start-up would be lost, so it waits
// for the clock to leave zero first.
void PauseChannels(int which) {
    while (SDL_GetTicks64() == 0) {
        SDL_Delay(1);
    }
    Mix_Pause(which);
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
        state.musicHeard = false;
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
        PauseChannels(-1);
        Mix_PauseMusic();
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

void SetMusicHeard(bool heard) {
    State().musicHeard = heard;
}

bool MusicHeard() {
    return State().musicHeard;
}

namespace {

Voice PlayStream(DeviceState& state, const std::shared_ptr<AudioClip>& clip, float volume,
                 bool loop) {
    Mix_HaltMusic();
    state.music = clip;
    state.musicSerial = state.nextSerial++;
    if (state.musicHeard) {
        Mix_VolumeMusic(ToMixerVolume(volume));
        if (Mix_PlayMusic(clip->Stream(), loop ? -1 : 1) < 0) {
            Log::Error("Audio: '" + clip->Name() + "' could not start: " + Mix_GetError());
            state.music.reset();
            state.musicSerial = 0;
            return {};
        }
        if (state.paused) {
            Mix_PauseMusic();
        }
    }
    return {kMusicChannel, state.musicSerial};
}

bool IsMusicVoice(const DeviceState& state, const Voice& voice) {
    return state.open && voice.channel == kMusicChannel && voice.serial != 0 &&
           voice.serial == state.musicSerial;
}

}  // namespace

Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop, Placement placement) {
    if (clip && clip->Stream() != nullptr && EnsureOpen()) {
        return PlayStream(State(), clip, volume, loop);
    }
    if (!clip || clip->Chunk() == nullptr || !EnsureOpen()) {
        return {};
    }
    DeviceState& state = State();
    int channel = FreeChannel(state);
    if (channel < 0 && static_cast<int>(state.channelStates.size()) < kMaxChannels) {
        const int grown = std::min(kMaxChannels, static_cast<int>(state.channelStates.size()) * 2);
        state.channelStates.resize(Mix_AllocateChannels(grown));
        channel = FreeChannel(state);
    }
    if (channel < 0) {
        Log::Error("Audio: every mixer channel is busy; '" + clip->Name() + "' was not played");
        return {};
    }
    // Volume and placement go on while the channel is silent, so no buffer mixes it without them.
    Mix_Volume(channel, ToMixerVolume(volume));
    ApplyPlacement(channel, placement);
    if (Mix_PlayChannel(channel, clip->Chunk(), loop ? -1 : 0) < 0) {
        Log::Error("Audio: '" + clip->Name() + "' could not start: " + Mix_GetError());
        return {};
    }
    if (state.paused) {
        PauseChannels(channel);
    }
    ChannelState& slot = state.channelStates[channel];
    slot.serial = state.nextSerial++;
    slot.clip = clip;
    return {channel, slot.serial};
}

void Stop(const Voice& voice) {
    DeviceState& state = State();
    if (IsMusicVoice(state, voice)) {
        Mix_HaltMusic();
        state.musicSerial = 0;
        state.music.reset();
        return;
    }
    if (!Valid(state, voice)) {
        return;
    }
    Mix_HaltChannel(voice.channel);
    state.channelStates[voice.channel].serial = 0;
    state.channelStates[voice.channel].clip.reset();
}

bool IsPlaying(const Voice& voice) {
    const DeviceState& state = State();
    if (IsMusicVoice(state, voice)) {
        // Music nobody can hear is not decoded; it counts as playing until it is stopped or
        // replaced, and the playlist moves on by the track's length as it would when heard.
        return !state.musicHeard || Mix_PlayingMusic() != 0;
    }
    return Valid(state, voice) && Mix_Playing(voice.channel) != 0;
}

void SetVolume(const Voice& voice, float volume) {
    if (IsMusicVoice(State(), voice)) {
        Mix_VolumeMusic(ToMixerVolume(volume));
        return;
    }
    if (Valid(State(), voice)) {
        Mix_Volume(voice.channel, ToMixerVolume(volume));
    }
}

void SetListener(const glm::vec3& position, const glm::quat& rotation) {
    State().listenerPosition = position;
    State().listenerRotation = rotation;
}

Placement PlacementAt(const glm::vec3& position, float maxDistance) {
    const DeviceState& state = State();
    const glm::vec3 local =
        glm::inverse(state.listenerRotation) * (position - state.listenerPosition);
    const float range = glm::length(local);
    Placement placement;
    if (range > 1e-4f) {
        // Sideways share of the direction: full left or right only for a sound straight beside.
        placement.pan = local.x / range;
    }
    placement.distance = maxDistance > 0.0f ? std::clamp(range / maxDistance, 0.0f, 1.0f) : 0.0f;
    return placement;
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
        PauseChannels(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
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
