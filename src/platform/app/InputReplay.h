#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/app/RecordingFormat.h"

class Pointer;
class StoredSettings;
class World;

// Plays a recorded run's input back (--replay) in place of the live pointer, keys and focus,
// and compares the run's state digests with the recorded ones.
class InputReplay {
public:
    explicit InputReplay(RecordedRun run);
    ~InputReplay();
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    const RecordedRun& Run() const { return run; }

    // From now on the recording is the only input of this pointer (the window's and injected
    // events are ignored). The pointer's world outlives the replay.
    void Drive(Pointer& pointer);

    // Before the step of the given frame: hands its pointer events to the pointer, its keys to
    // onKey and its focus changes to onFocus.
    void BeforeFrame(uint64_t frame, const std::function<void(const std::string&)>& onKey,
                     const std::function<void(bool)>& onFocus);
    // After each step: checks the recorded digest of that frame, if there is one.
    void AfterFrame(const World& world, StoredSettings& settings);

    // One line saying whether the run matched the recording up to the frames it ran; true when
    // it did.
    bool Verdict(uint64_t framesRun, uint64_t framesPlanned, std::string& line) const;

private:
    RecordedRun run;
    Pointer* driven = nullptr;
    size_t nextInput = 0;
    size_t nextDigest = 0;
    size_t checks = 0;
    struct Difference {
        uint64_t frame;
        std::string recorded;
        std::string replayed;
    };
    std::optional<Difference> firstDifference;
};
