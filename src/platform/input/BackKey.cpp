/*
 * Turns injected Back presses into one yes-or-no answer that stays the same for a whole world
 * frame.
 */
#include "platform/input/BackKey.h"

void BackKey::Latch() {
    const uint64_t frame = world.Time().frameCount;
    if (frame == latchedFrame) {
        return;
    }
    latchedFrame = frame;
    wentDown = pending > 0;
    pending = 0;
}

bool BackKey::WentDown() {
    Latch();
    return wentDown;
}
