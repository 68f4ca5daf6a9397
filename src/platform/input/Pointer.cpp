/*
 * Turns mouse, touch and synthetic input into one pointer whose state stays fixed within a world
 * frame. HandleEvent, the Inject methods and Feed all go through Push, apart from mouse hover
 * moves, which are queued directly. The first getter called in a frame runs Latch, which drains
 * the queue into the frame fields; later getters in that frame read the same values. So the held
 * flag follows the newest event, while frameHeld follows the last latch.
 */
#include "platform/input/Pointer.h"

#include <SDL.h>

#include <utility>

#include "platform/render/Display.h"

// Applies the events since the last frame, once per frame of the world.
void Pointer::Latch() {
    const uint64_t frame = world.Time().frameCount;
    if (frame == latchedFrame) {
        return;
    }
    // Set before the loop, so an observer that calls a getter returns early from Latch instead of
    // running through the queue a second time.
    latchedFrame = frame;
    wentDown = false;
    wentUp = false;
    for (const PendingEvent& event : pending) {
        if (observer) {
            observer(frame, event.kind, event.position);
        }
        // The last event of the batch decides the frame's position; with an empty queue the
        // previous position stays.
        framePosition = event.position;
        if (event.kind == EventKind::Down) {
            wentDown = true;
        } else if (event.kind == EventKind::Up) {
            wentUp = true;
        }
    }
    pending.clear();
    // Taken after the whole batch: a press and release queued between two latches give WentDown
    // and WentUp both true, yet Held false.
    frameHeld = held;
}

// Accepted presses and releases strictly alternate, because a Down while held and an Up while not
// held are dropped before they reach the queue. Moves are queued in either state.
void Pointer::Push(EventKind kind, glm::vec2 at) {
    if (kind == EventKind::Down) {
        if (held) {
            return;  // a second finger or button while the first is held is not the primary
        }
        held = true;
    } else if (kind == EventKind::Up) {
        if (!held) {
            return;
        }
        held = false;
    }
    position = at;
    pending.push_back({kind, at});
}

bool Pointer::WentDown() {
    Latch();
    return wentDown;
}

bool Pointer::Held() {
    Latch();
    return frameHeld;
}

bool Pointer::WentUp() {
    Latch();
    return wentUp;
}

glm::vec2 Pointer::Position() {
    Latch();
    return framePosition;
}

// Replay mode returns before anything changes, so live input cannot mix with the fed events or
// alter which finger is tracked.
void Pointer::HandleEvent(const SDL_Event& event, const Display::Letterbox& box, int windowWidth,
                          int windowHeight) {
    if (replayMode) {
        return;
    }
    const int logicalHeight = world.Subsystem<Display>().Height();
    auto fromWindow = [&](float x, float y) { return box.WindowToLogical({x, y}, logicalHeight); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches are handled by the finger cases below, so counting their made-up mouse
            // events as well would report one tap twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            Push(
                event.type == SDL_MOUSEBUTTONDOWN ? EventKind::Down : EventKind::Up,
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_MOUSEMOTION:
            // While a finger is the primary, the mouse must not drag the position away from it.
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerDown) {
                return;
            }
            if (held) {
                Push(EventKind::Move, fromWindow(static_cast<float>(event.motion.x),
                                                 static_cast<float>(event.motion.y)));
            } else {
                position = fromWindow(static_cast<float>(event.motion.x),
                                      static_cast<float>(event.motion.y));
                pending.push_back({EventKind::Move, position});
            }
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch coordinates are fractions of the window, so they are scaled to window pixels
            // first: x 0.5 in a 1280 wide window becomes 640.
            const glm::vec2 at =
                fromWindow(event.tfinger.x * windowWidth, event.tfinger.y * windowHeight);
            if (event.type == SDL_FINGERDOWN) {
                // The pointer may already be held by the mouse or an injected press; a finger
                // arriving then is not adopted, and its later motion and release are ignored too.
                if (fingerDown || held) {
                    return;
                }
                fingerDown = true;
                finger = event.tfinger.fingerId;
                // From here only events with this finger's id count, until its release clears
                // fingerDown.
                Push(EventKind::Down, at);
            } else if (fingerDown && event.tfinger.fingerId == finger) {
                if (event.type == SDL_FINGERUP) {
                    fingerDown = false;
                    Push(EventKind::Up, at);
                } else {
                    Push(EventKind::Move, at);
                }
            }
            return;
        }
        default:
            return;
    }
}

// Goes straight to Push without touching fingerDown, so an injected press holds the pointer by
// itself, and a real finger landing before the injected release is turned away.
void Pointer::InjectDown(glm::vec2 at) {
    if (!replayMode) {
        Push(EventKind::Down, at);
    }
}
void Pointer::InjectMove(glm::vec2 at) {
    if (!replayMode) {
        Push(EventKind::Move, at);
    }
}
void Pointer::InjectUp(glm::vec2 at) {
    if (!replayMode) {
        Push(EventKind::Up, at);
    }
}

void Pointer::SetObserver(Observer listener) {
    observer = std::move(listener);
}

// Only switches the gate; events already queued and the held state stay as they were.
void Pointer::SetReplayMode(bool replaying) {
    replayMode = replaying;
}

void Pointer::Feed(EventKind kind, glm::vec2 at) {
    // A move while nothing is held is a hover, as a mouse makes; Push keeps its position too.
    Push(kind, at);
}
