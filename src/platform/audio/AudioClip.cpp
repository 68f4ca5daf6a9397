/*
 * Loads sounds either as a decoded chunk or as an open music stream, and works out their length.
 * Each loader opens the audio device first, since the mixer needs it to load and the chunk's
 * length is computed from the device's format. A clip holds a chunk or a stream, never both, and
 * frees it when the last shared pointer goes.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/resources/ResourceLoader.h"

AudioClip::AudioClip(Mix_Chunk* c, std::string n) : chunk(c), name(std::move(n)) {
    const int frameBytes = AudioDevice::Channels() * AudioDevice::BytesPerSample();
    if (frameBytes > 0 && AudioDevice::Frequency() > 0) {
        // The mixer has converted the chunk to the device's format, so its byte count is measured
        // in that. At 22050 frames per second, stereo and 16 bits, 88200 bytes are 22050 frames,
        // or 1 second.
        const double frames = static_cast<double>(chunk->alen) / frameBytes;
        lengthSeconds = static_cast<float>(frames / AudioDevice::Frequency());
    }
}

AudioClip::AudioClip(Mix_Music* s, std::string n) : stream(s), name(std::move(n)) {
    const double seconds = Mix_MusicDuration(stream);
    // SDL_mixer reports an unknown duration as a negative number, which becomes 0 here.
    lengthSeconds = seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
}

AudioClip::~AudioClip() {
    // The mixer halts any channel still playing the chunk, or the music, before it frees it.
    if (chunk != nullptr && AudioDevice::IsOpen()) {
        Mix_FreeChunk(chunk);
    }
    if (stream != nullptr && AudioDevice::IsOpen()) {
        Mix_FreeMusic(stream);
    }
}

std::shared_ptr<AudioClip> AudioClip::LoadStream(const std::string& resourcePath) {
    for (const char* extension : {".wav", ".ogg"}) {
        if (!ResourceLoader::Exists(resourcePath, extension)) {
            continue;
        }
        if (!AudioDevice::EnsureOpen()) {
            Log::Error(resourcePath + ": no sound device, so the track cannot be opened");
            return nullptr;
        }
        const std::string filePath = ResourceLoader::FilePath(resourcePath, extension);
        Mix_Music* stream = Mix_LoadMUS(filePath.c_str());
        // The first extension found decides: a .wav that cannot be opened ends the search, and the
        // .ogg is not tried.
        if (stream == nullptr) {
            Log::Error(resourcePath + ": cannot open " + filePath + ": " + Mix_GetError());
            return nullptr;
        }
        // The constructor is private, which rules out make_shared.
        return std::shared_ptr<AudioClip>(new AudioClip(stream, resourcePath));
    }
    Log::Error(resourcePath + ": no track at " + ResourceLoader::Root() + "/" + resourcePath +
               ".wav or .ogg");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& filePath,
                                               const std::string& name) {
    if (!AudioDevice::EnsureOpen()) {
        Log::Error(name + ": no sound device, so the clip cannot be loaded");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(filePath.c_str());
    if (chunk == nullptr) {
        Log::Error(name + ": cannot decode " + filePath + ": " + Mix_GetError());
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(chunk, name));
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& resourcePath) {
    for (const char* extension : {".wav", ".ogg"}) {
        if (ResourceLoader::Exists(resourcePath, extension)) {
            // The resource path doubles as the clip's name, which also labels any error LoadFile
            // logs.
            return LoadFile(ResourceLoader::FilePath(resourcePath, extension), resourcePath);
        }
    }
    Log::Error(resourcePath + ": no clip at " + ResourceLoader::Root() + "/" + resourcePath +
               ".wav or .ogg");
    return nullptr;
}
