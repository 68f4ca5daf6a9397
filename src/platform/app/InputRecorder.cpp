/*
 * Turns a running game into a recording, one text line at a time. Open must come first, because it
 * creates the file and writes the header line that the loader expects at the top. After that,
 * pointer events arrive through an observer set by Listen, while keys, focus changes and frame
 * ends are reported by calls, and all of them end in Write. Finish adds the closing digest and end
 * line and closes the file, after which Write does nothing.
 */
#include "platform/app/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/app/RunDigest.h"
#include "platform/base/Log.h"
#include "platform/input/Pointer.h"
#include "platform/scene/World.h"

// The observer captures this, so it is removed before the recorder goes away. A file still open
// here means Finish did not run: it is closed without an end line, and a loader then finds no
// endFrame.
InputRecorder::~InputRecorder() {
    StopListening();
    if (file != nullptr) {
        std::fclose(file);
    }
}

bool InputRecorder::Open(const std::string& filePath, const RecordedRun::Header& header,
                         std::string& error) {
    path = filePath;
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    Write(RecordedRun::HeaderLine(header));
    Log::Info("InputRecorder: recording the run to " + path);
    return true;
}

void InputRecorder::Listen(Pointer& pointer) {
    // Drops the observer on the pointer heard before, so that one recorder listens to one pointer
    // at a time.
    StopListening();
    heard = &pointer;
    pointer.SetObserver([this](uint64_t frame, Pointer::EventKind kind, glm::vec2 position) {
        RecordedRun::Input input;
        input.frame = frame;
        input.kind = kind == Pointer::EventKind::Down ? RecordedRun::Kind::Down
                     : kind == Pointer::EventKind::Up ? RecordedRun::Kind::Up
                                                      : RecordedRun::Kind::Move;
        input.position = position;
        Write(RecordedRun::InputLine(input));
    });
}

void InputRecorder::StopListening() {
    if (heard != nullptr) {
        heard->SetObserver({});
        heard = nullptr;
    }
}

void InputRecorder::Key(uint64_t frame, const std::string& name) {
    RecordedRun::Input input;
    input.frame = frame;
    input.kind = RecordedRun::Kind::Key;
    input.key = name;
    Write(RecordedRun::InputLine(input));
}

void InputRecorder::Focus(uint64_t frame, bool paused) {
    RecordedRun::Input input;
    input.frame = frame;
    input.kind = RecordedRun::Kind::Focus;
    input.paused = paused;
    Write(RecordedRun::InputLine(input));
}

void InputRecorder::AfterFrame(const World& world, StoredSettings& settings) {
    // With an interval of 60, digests fall on frames 60, 120, 180 and so on. The frame is
    // remembered so that Finish does not write the same digest twice.
    const uint64_t frame = world.Time().frameCount;
    if (frame % kDigestInterval == 0) {
        Write(RecordedRun::DigestLine({frame, RunDigest::OfWorld(world, settings)}));
        lastDigestFrame = frame;
    }
}

void InputRecorder::Finish(const World& world, StoredSettings& settings) {
    if (file == nullptr) {
        return;
    }
    const uint64_t frame = world.Time().frameCount;
    // A run that stops at frame 150 gets an extra digest for 150, so the frames after 120 are
    // checked too; one that stops at 120 already has it. At frame 0 neither digest nor end line is
    // written, since the loader refuses frame 0.
    if (frame > 0 && frame != lastDigestFrame) {
        Write(RecordedRun::DigestLine({frame, RunDigest::OfWorld(world, settings)}));
    }
    if (frame > 0) {
        Write(RecordedRun::EndLine(frame));
    }
    StopListening();
    std::fclose(file);
    file = nullptr;
}

void InputRecorder::Write(const std::string& line) {
    if (file == nullptr) {
        return;
    }
    // The flag lets only the first failure reach the log. Later lines are still attempted, so a
    // disk that recovers can leave a gap in the middle of the file.
    if ((std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF ||
         std::fflush(file) != 0) &&
        !writeFailed) {
        writeFailed = true;
        Log::Error("InputRecorder: cannot write " + path + " (" + std::strerror(errno) +
                   "); the recording is incomplete");
    }
}
