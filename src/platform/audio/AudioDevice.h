#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

struct Mix_Chunk;
class AudioClip;

// The one sound output of the game: SDL2_mixer over SDL's audio device, opened on first use. When
// no real device can be opened the game falls back to SDL's dummy driver, so clips still load,
// sources still play (silently) and lengths stay right.
namespace AudioDevice {

// Opens the device if it is not open yet; false (with an error line) when even the dummy driver
// cannot be opened.
bool EnsureOpen();
bool IsOpen();
// The output format, valid once open: frames per second, channels, bytes per sample.
int Frequency();
int Channels();
int BytesPerSample();

// A playing sound as its player sees it: the mixer channel and the serial of the play, so that
// a channel reused by another play no longer counts as this one's.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;
};

// Where a sound sits for the listener: pan -1 (left) to 1 (right), distance 0 (at the ear) to
// 1 (as far as it can be heard, still faintly). The default is in the middle of the head.
struct Placement {
    float pan = 0.0f;
    float distance = 0.0f;
};

// Whether music can be heard at all: not when no real device could be opened, nor in runs that
// play without a player listening. Unheard music is never decoded.
void SetMusicHeard(bool heard);
bool MusicHeard();

// Starts a streamed clip on the one music channel, replacing the track before; starts any other
// clip on a free channel (the channel pool grows when all are busy); volume 0 to 1.
// The placement is applied before the channel is first mixed. An empty voice when the device or
// the clip is not usable.
Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop,
           Placement placement = {});

// The ears that 3D sounds are placed for, normally the main camera; world position and
// orientation (forward +z, right +x).
void SetListener(const glm::vec3& position, const glm::quat& rotation);
// The placement of a sound at a world position for the listener; maxDistance in world units.
Placement PlacementAt(const glm::vec3& position, float maxDistance);
void Stop(const Voice& voice);
bool IsPlaying(const Voice& voice);
void SetVolume(const Voice& voice, float volume);

// Pauses every channel, and keeps new plays paused, until resumed; for when the app is sent to
// the background. Independent of the players' own state.
void SetPaused(bool paused);
bool IsPaused();

// Plays started and not yet stopped or finished, for inspection.
int ActiveVoiceCount();

}  // namespace AudioDevice
