#pragma once

#include <cstdint>

struct SDL_WindowEvent;

// Whether the game is in the background, from the window's events: minimised (or hidden), and
// focused. Either way the game stands still and falls silent, as a phone game does when it is
// sent to the background, and comes back where it was when restored and focused again.
class WindowActivity {
public:
    // windowFlags: SDL_GetWindowFlags of the window now, which settles restore events that
    // arrive while the window is still minimised.
    void Handle(const SDL_WindowEvent& event, uint32_t windowFlags);

    bool Minimised() const { return minimised; }
    bool Focused() const { return focused; }
    // What the application lifecycle reports.
    bool Paused() const { return minimised || !focused; }

private:
    bool minimised = false;
    bool focused = true;
};
