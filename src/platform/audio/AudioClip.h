#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

// A sound decoded into memory, from assets/<path>.wav or assets/<path>.ogg. Loaded once per path
// through ResourceLoader::Load<AudioClip>("Sound/UI/Click"). A streamed clip (LoadStream) is only
// opened: the mixer decodes it bit by bit as it plays, on the one music channel, so a long track
// costs neither a decode up front nor its whole length in memory.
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

    // Opens assets/<path>.wav or .ogg for streaming; null (with an error line) when it is missing
    // or unreadable. Not cached: each play of a track opens its own stream.
    static std::shared_ptr<AudioClip> LoadStream(const std::string& resourcePath);

    const std::string& Name() const { return name; }
    float Length() const { return lengthSeconds; }  // seconds at the device's rate
    Mix_Chunk* Chunk() const { return chunk; }
    _Mix_Music* Stream() const { return stream; }

private:
    AudioClip(Mix_Chunk* chunk, std::string name);
    AudioClip(_Mix_Music* stream, std::string name);

    Mix_Chunk* chunk = nullptr;
    _Mix_Music* stream = nullptr;
    std::string name;
    float lengthSeconds = 0.0f;
};
