#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "support/WorldFixture.h"

namespace {

class PointerTest : public WorldFixture {
protected:
    void SetUp() override {
        Display::SetLogicalSize(1080, 1920);
        Pointer::Reset();
    }
    void TearDown() override { Pointer::Reset(); }

    // A 540 x 960 window showing the frame at half size.
    void Feed(SDL_Event event) {
        Pointer::HandleEvent(event, Display::Fit(1080, 1920, 540, 960), 540, 960);
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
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
    EXPECT_TRUE(Pointer::WentDown());
    EXPECT_TRUE(Pointer::Held());
    EXPECT_FALSE(Pointer::WentUp());
    EXPECT_EQ(Pointer::Position(), glm::vec2(270, 1440));
    Step();
    EXPECT_FALSE(Pointer::WentDown());
    EXPECT_TRUE(Pointer::Held());
    Feed(Mouse(SDL_MOUSEBUTTONUP, 135, 240));
    Step();
    EXPECT_TRUE(Pointer::WentUp());
    EXPECT_FALSE(Pointer::Held());
    Step();
    EXPECT_FALSE(Pointer::WentUp());
}

TEST_F(PointerTest, ATouchIsOnePressNotAlsoTheMouseClickSdlMakesOfIt) {
    Feed(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    Feed(Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID));
    Step();
    EXPECT_TRUE(Pointer::WentDown());
    EXPECT_TRUE(Pointer::WentUp());
    EXPECT_FALSE(Pointer::Held());
    EXPECT_EQ(Pointer::Position(), glm::vec2(540, 1440));
    Step();
    EXPECT_FALSE(Pointer::WentDown());
    EXPECT_FALSE(Pointer::Held());
}

TEST_F(PointerTest, ATapBetweenTwoFramesStillCountsAndASecondFingerIsIgnored) {
    Pointer::InjectDown({100, 100});
    Pointer::InjectDown({900, 900});  // a second finger while the first is down
    Pointer::InjectMove({120, 110});
    Step();
    EXPECT_TRUE(Pointer::WentDown());
    EXPECT_EQ(Pointer::Position(), glm::vec2(120, 110));
    Pointer::InjectUp({120, 110});
    Pointer::InjectDown({300, 300});
    Pointer::InjectUp({300, 300});
    Step();
    EXPECT_TRUE(Pointer::WentUp());
    EXPECT_TRUE(Pointer::WentDown());
    EXPECT_FALSE(Pointer::Held());
}

TEST_F(PointerTest, APressOnTheLetterboxBarLandsOutsideTheFrame) {
    Pointer::HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 480), Display::Fit(1080, 1920, 1920, 960),
                         1920, 960);
    Step();
    EXPECT_TRUE(Pointer::WentDown());
    EXPECT_LT(Pointer::Position().x, 0.0f);
}

}  // namespace
