/*
 * Folds SDL window events into the minimised and focused flags. The two change independently, so a
 * restored window stays paused until it also gains focus, and unrelated events alter neither.
 */
#include "platform/app/WindowActivity.h"

#include <SDL.h>

void WindowActivity::Handle(const SDL_WindowEvent& event, uint32_t windowFlags) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // An event alone is not proof: the window's current flags must agree.
            if ((windowFlags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0) {
                minimised = false;
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        default:
            break;
    }
}
