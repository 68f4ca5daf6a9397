#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/app/RecordingFormat.h"

class Pointer;
class StoredSettings;
class World;

// Writes a run as it happens (--record): the header, each pointer event in the frame that reads
// it, the keys and focus changes the application reports, and a state digest every
// kDigestInterval frames. Each line is flushed at once, so a crash keeps what came before it.
class InputRecorder {
public:
    static constexpr uint64_t kDigestInterval = 60;

    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file and writes the header; false with a one-line reason.
    bool Open(const std::string& path, const RecordedRun::Header& header, std::string& error);
    // Records this pointer's events from now on. The pointer's world outlives the recorder.
    void Listen(Pointer& pointer);

    void Key(uint64_t frame, const std::string& name);
    void Focus(uint64_t frame, bool paused);
    // After each frame's step: the digest when the frame is due for one.
    void AfterFrame(const World& world, StoredSettings& settings);
    // The last frame's digest and the end line; nothing is written after it.
    void Finish(const World& world, StoredSettings& settings);

private:
    void Write(const std::string& line);

    void StopListening();

    std::FILE* file = nullptr;
    Pointer* heard = nullptr;
    std::string path;
    uint64_t lastDigestFrame = 0;
    bool writeFailed = false;
};
