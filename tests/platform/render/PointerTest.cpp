/*
 * Checks how mouse, touch and injected input become one pointer with a position in the logical
 * frame. Events are queued as they arrive and take effect at the world's next Step, so each test
 * feeds first, steps, and only then reads the state. WentDown and WentUp last for a single step,
 * while Held stays until the release.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "support/WorldFixture.h"

namespace {

class PointerTest : public WorldFixture {
protected:
    // A 540 x 960 window showing the frame at half size.
    void Feed(SDL_Event event) {
        Input().HandleEvent(event, Display::Fit(1080, 1920, 540, 960), 540, 960);
    }
    // A which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks the mouse events that SDL
    // makes out of touches.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from its top left, not in pixels.
    static SDL_Event Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(PointerTest, AMouseClickIsDownHeldUpAtLogicalPositions) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 135, 240));
    Step();
    EXPECT_TRUE(Input().WentDown());
    EXPECT_TRUE(Input().Held());
    EXPECT_FALSE(Input().WentUp());
    // The window is half the frame's size and its y runs down, while logical y runs up: 135 * 2 =
    // 270 and 1920 - 240 * 2 = 1440.
    EXPECT_EQ(Input().Position(), glm::vec2(270, 1440));
    Step();
    EXPECT_FALSE(Input().WentDown());
    EXPECT_TRUE(Input().Held());
    Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 240));
    Step();
    EXPECT_TRUE(Input().WentUp());
    EXPECT_FALSE(Input().Held());
    Step();
    EXPECT_FALSE(Input().WentUp());
}

TEST_F(PointerTest, ATouchIsOnePressNotAlsoTheMouseClickSdlMakesOfIt) {
    Feed(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID));
    Step();
    EXPECT_TRUE(Input().WentDown());
    EXPECT_TRUE(Input().WentUp());
    EXPECT_FALSE(Input().Held());
    EXPECT_EQ(Input().Position(), glm::vec2(540, 1440));
    Step();
    EXPECT_FALSE(Input().WentDown());
    EXPECT_FALSE(Input().Held());
}

TEST_F(PointerTest, ATapBetweenTwoFramesStillCountsAndASecondFingerIsIgnored) {
    Input().InjectDown({100, 100});
    Input().InjectDown({900, 900});  // a second finger while the first is down
    // Moves the first finger, whose press is still the one being followed. The position read after
    // the step is the latest one, not where the press began.
    Input().InjectMove({120, 110});
    Step();
    EXPECT_TRUE(Input().WentDown());
    EXPECT_EQ(Input().Position(), glm::vec2(120, 110));
    Input().InjectUp({120, 110});
    Input().InjectDown({300, 300});
    Input().InjectUp({300, 300});
    // Three events in one step: the old press ends and a new one begins and ends. Both flags must
    // be set even though the pointer is up before and after the tap.
    Step();
    EXPECT_TRUE(Input().WentUp());
    EXPECT_TRUE(Input().WentDown());
    EXPECT_FALSE(Input().Held());
}

TEST_F(PointerTest, APressOnTheLetterboxBarLandsOutsideTheFrame) {
    // The frame is shown 540 wide in the middle of a window 1920 wide, leaving bars of 690 on
    // either side. A press at x = 50 therefore lands at (50 - 690) * 2 = -1280, and is reported
    // there rather than clamped to the edge.
    Input().HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 480), Display::Fit(1080, 1920, 1920, 960),
                        1920, 960);
    Step();
    EXPECT_TRUE(Input().WentDown());
    EXPECT_LT(Input().Position().x, 0.0f);
}

// A game left with the finger down must not hand that press, or its pending events, to the next
// game of the process; neither may a second world's presses reach the first.
TEST_F(PointerTest, EachWorldHasItsOwnPointer) {
    Input().InjectDown({100, 100});
    Step();
    EXPECT_TRUE(Input().WentDown());
    Input().InjectMove({150, 100});  // pending, not yet read
    World other;
    Pointer& otherPointer = other.Subsystem<Pointer>();
    other.Step(kFrameTime);
    EXPECT_FALSE(otherPointer.WentDown());
    EXPECT_FALSE(otherPointer.Held());
    EXPECT_EQ(otherPointer.Position(), glm::vec2(0, 0));
    otherPointer.InjectDown({500, 500});
    other.Step(kFrameTime);
    EXPECT_TRUE(otherPointer.WentDown());
    // The move injected before the other world existed is still waiting here and is applied now.
    // The press belongs to an earlier step, so only Held remains.
    Step();
    EXPECT_FALSE(Input().WentDown());
    EXPECT_TRUE(Input().Held());
    EXPECT_EQ(Input().Position(), glm::vec2(150, 100));
}

}  // namespace
