#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

// A sound decoded into memory, from assets/<path>.wav or assets/<path>.ogg. Loaded once per path
// through ResourceLoader::Load<AudioClip>("Sound/UI/Click").
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // For the ResourceLoader: logs what is wrong and returns null for a missing or bad file.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& resourcePath);
    // Loads a file directly (tools, tests).
    static std::shared_ptr<AudioClip> LoadFile(const std::string& filePath,
                                               const std::string& name);

    const std::string& Name() const { return name; }
    float Length() const { return lengthSeconds; }  // seconds at the device's rate
    Mix_Chunk* Chunk() const { return chunk; }

private:
    AudioClip(Mix_Chunk* chunk, std::string name);

    Mix_Chunk* chunk;
    std::string name;
    float lengthSeconds = 0.0f;
};
