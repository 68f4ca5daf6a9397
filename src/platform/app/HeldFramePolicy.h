#pragma once

#include <chrono>

// Whether a paced frame shows the frame the window holds back (see Window::HoldsFramesBack)
// before it sleeps out the rest of its time. Showing it waits until the rasteriser has shaded
// it. When that wait fits in what is left of the frame, the player sees the frame at once;
// when it would run past the frame's time, the game would fall below its rate, so the frame is
// left for the next one to show in the wait it pays anyway, and the two overlap (the picture
// arrives one frame later, at the full rate). The wait is known from the last time a frame was
// shown early; every frame that leaves its picture forgets a sixteenth of that, so that once
// the frames are lighter (a menu after a level) they are shown early again.
class HeldFramePolicy {
public:
    using Clock = std::chrono::steady_clock;

    bool ShowsNow(Clock::time_point now, Clock::time_point frameEnd) const {
        return now + expectedWait <= frameEnd;
    }
    void Shown(Clock::duration took) { expectedWait = took; }
    void Left() { expectedWait -= expectedWait / 16; }
    Clock::duration ExpectedWait() const { return expectedWait; }

private:
    Clock::duration expectedWait{0};
};
