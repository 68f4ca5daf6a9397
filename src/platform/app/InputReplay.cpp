/*
 * Feeds a loaded recording back into a run and compares the two as they go. Drive puts the pointer
 * into replay mode; then each frame needs BeforeFrame ahead of its step, to hand over inputs, and
 * AfterFrame behind it, to compare digests. Two indexes, nextInput and nextDigest, move forward
 * only through lists that are in frame order, so nothing is handed over or compared twice. Verdict
 * sums up what AfterFrame found.
 */
#include "platform/app/InputReplay.h"

#include "platform/app/RunDigest.h"
#include "platform/input/Pointer.h"
#include "platform/scene/World.h"

InputReplay::InputReplay(RecordedRun recorded) : run(std::move(recorded)) {}

// Hands the pointer back to live input. It goes through the raw pointer kept by Drive, which is
// why the pointer has to outlive this object.
InputReplay::~InputReplay() {
    if (driven != nullptr) {
        driven->SetReplayMode(false);
    }
}

void InputReplay::Drive(Pointer& pointer) {
    driven = &pointer;
    pointer.SetReplayMode(true);
}

void InputReplay::BeforeFrame(uint64_t frame, const std::function<void(const std::string&)>& onKey,
                              const std::function<void(bool)>& onFocus) {
    // Without a driven pointer the pointer events are passed over, while keys and focus changes
    // still reach their callbacks.
    auto feed = [this](Pointer::EventKind kind, glm::vec2 position) {
        if (driven != nullptr) {
            driven->Feed(kind, position);
        }
    };
    // The test is <= rather than ==, so inputs of a frame number that was skipped are delivered
    // late instead of blocking the list. With inputs at frames 12, 12 and 15, the call for 12
    // delivers two in recorded order and stops at the third.
    for (; nextInput < run.inputs.size() && run.inputs[nextInput].frame <= frame; ++nextInput) {
        const RecordedRun::Input& input = run.inputs[nextInput];
        switch (input.kind) {
            case RecordedRun::Kind::Down:
                feed(Pointer::EventKind::Down, input.position);
                break;
            case RecordedRun::Kind::Move:
                feed(Pointer::EventKind::Move, input.position);
                break;
            case RecordedRun::Kind::Up:
                feed(Pointer::EventKind::Up, input.position);
                break;
            case RecordedRun::Kind::Key:
                onKey(input.key);
                break;
            case RecordedRun::Kind::Focus:
                onFocus(input.paused);
                break;
        }
    }
}

void InputReplay::AfterFrame(const World& world, StoredSettings& settings) {
    const uint64_t frame = world.Time().frameCount;
    while (nextDigest < run.digests.size() && run.digests[nextDigest].frame < frame) {
        ++nextDigest;  // frames the replay never stepped (a minimised window) are not checked
    }
    // Most frames have no recorded digest, and leaving here spares them the cost of computing one.
    if (nextDigest >= run.digests.size() || run.digests[nextDigest].frame != frame) {
        return;
    }
    const std::string replayed = RunDigest::OfWorld(world, settings);
    ++checks;
    // Once a run has diverged, later digests tend to differ as well, so only the first mismatch is
    // kept; it lies closest to the cause.
    if (!firstDifference && replayed != run.digests[nextDigest].value) {
        firstDifference = Difference{frame, run.digests[nextDigest].value, replayed};
    }
    ++nextDigest;
}

bool InputReplay::Verdict(uint64_t framesRun, uint64_t framesPlanned, std::string& line) const {
    // A digest mismatch is reported ahead of a short run, because it names the frame. After that,
    // 3000 frames run of 3400 planned counts as a difference even if each check made so far
    // matched.
    if (firstDifference) {
        line = "replay: DIFFERS from the recording, first at frame " +
               std::to_string(firstDifference->frame) + " (recorded state " +
               firstDifference->recorded + ", replayed " + firstDifference->replayed + ")";
        return false;
    }
    if (framesRun < framesPlanned) {
        line = "replay: DIFFERS from the recording: the run ended at frame " +
               std::to_string(framesRun) + ", the recording goes on to frame " +
               std::to_string(framesPlanned);
        return false;
    }
    // Nothing was compared, so this counts as success, but the line says so instead of claiming a
    // match.
    if (checks == 0) {
        line = "replay: ran " + std::to_string(framesRun) +
               " frames; the recording holds no state checks to compare";
        return true;
    }
    line = "replay: matched the recording over " + std::to_string(framesRun) + " frames (" +
           std::to_string(checks) + " state checks)";
    return true;
}
