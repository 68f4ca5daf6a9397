#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include "platform/audio/AudioDevice.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/base/Log.h"

AudioClip::AudioClip(Mix_Chunk* c, std::string n) : chunk(c), name(std::move(n)) {
    const int frameBytes = AudioDevice::Channels() * AudioDevice::BytesPerSample();
    if (frameBytes > 0 && AudioDevice::Frequency() > 0) {
        const double frames = static_cast<double>(chunk->alen) / frameBytes;
        lengthSeconds = static_cast<float>(frames / AudioDevice::Frequency());
    }
}

AudioClip::~AudioClip() {
    // The mixer halts any channel still playing the chunk before it frees it.
    if (chunk != nullptr && AudioDevice::IsOpen()) {
        Mix_FreeChunk(chunk);
    }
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
            return LoadFile(ResourceLoader::FilePath(resourcePath, extension), resourcePath);
        }
    }
    Log::Error(resourcePath + ": no clip at " + ResourceLoader::Root() + "/" + resourcePath +
               ".wav or .ogg");
    return nullptr;
}
