/*
 * Feeds a WindowActivity sequences of SDL window events and checks after each event whether it
 * reports the window as minimised and the game as paused. The steps of a case build on each other,
 * while each case starts with a new object.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/WindowActivity.h"

namespace {

// One event and the answers expected right after it. There are two answers because losing focus
// pauses the game without minimising the window.
struct Step {
    SDL_WindowEventID event;
    uint32_t flags;  // the window's flags when the event is handled
    bool minimised;
    bool paused;
};

struct ActivityCase {
    const char* what;
    std::vector<Step> steps;
};

TEST(WindowActivityTest, MinimisingAndFocusDecideWhetherTheGameIsInTheBackground) {
    // In the third case focus is lost first, which pauses; the restore then clears minimised, but
    // paused stays true until focus is gained as well.
    const ActivityCase cases[] = {
        {"minimise and restore",
         {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOW_MINIMIZED, true, true},
          {SDL_WINDOWEVENT_RESTORED, 0, false, false}}},
        {"focus goes to another window and comes back",
         {{SDL_WINDOWEVENT_FOCUS_LOST, 0, false, true},
          {SDL_WINDOWEVENT_FOCUS_GAINED, 0, false, false}}},
        {"minimise takes focus too; both must come back",
         {{SDL_WINDOWEVENT_FOCUS_LOST, 0, false, true},
          {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOW_MINIMIZED, true, true},
          {SDL_WINDOWEVENT_RESTORED, 0, false, true},
          {SDL_WINDOWEVENT_FOCUS_GAINED, 0, false, false}}},
        {"an expose while still minimised does not wake the game",
         {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOW_MINIMIZED, true, true},
          {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOW_MINIMIZED, true, true},
          {SDL_WINDOWEVENT_SHOWN, 0, false, false}}},
        {"hidden counts as minimised",
         {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOW_HIDDEN, true, true},
          {SDL_WINDOWEVENT_SHOWN, 0, false, false}}},
        {"moves and resizes change nothing",
         {{SDL_WINDOWEVENT_MOVED, 0, false, false}, {SDL_WINDOWEVENT_RESIZED, 0, false, false}}},
    };
    for (const ActivityCase& c : cases) {
        WindowActivity activity;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SDL_WindowEvent event{};
            event.type = SDL_WINDOWEVENT;
            event.event = static_cast<Uint8>(c.steps[i].event);
            // The flags go in beside the event because the event alone does not settle the answer:
            // an expose with the minimised flag still set must leave the game paused.
            activity.Handle(event, c.steps[i].flags);
            EXPECT_EQ(activity.Minimised(), c.steps[i].minimised) << c.what << ", step " << i;
            EXPECT_EQ(activity.Paused(), c.steps[i].paused) << c.what << ", step " << i;
        }
    }
}

}  // namespace
