#include "platform/input/Pointer.h"

#include <SDL.h>

#include <vector>

#include "platform/render/Display.h"
#include "platform/scene/World.h"

namespace {

using Pointer::EventKind;

struct PendingEvent {
    EventKind kind;
    glm::vec2 position;
};

struct PointerState {
    std::vector<PendingEvent> pending;
    bool held = false;  // as of the latest event
    bool frameHeld = false;
    bool wentDown = false;
    bool wentUp = false;
    glm::vec2 position{0.0f};
    glm::vec2 framePosition{0.0f};
    const World* latchedWorld = nullptr;
    uint64_t latchedFrame = UINT64_MAX;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
};

PointerState& State() {
    static PointerState state;
    return state;
}

// Kept apart from the state: a reset (new scene) must not stop a recording or a replay.
struct Routing {
    Pointer::Observer observer;
    bool replaying = false;
};

Routing& Route() {
    static Routing routing;
    return routing;
}

// Applies the events since the last frame, once per frame of the running world.
void Latch() {
    PointerState& s = State();
    const World* world = World::Current();
    const uint64_t frame = world != nullptr ? world->Time().frameCount : 0;
    if (world == s.latchedWorld && frame == s.latchedFrame) {
        return;
    }
    s.latchedWorld = world;
    s.latchedFrame = frame;
    s.wentDown = false;
    s.wentUp = false;
    for (const PendingEvent& event : s.pending) {
        if (Route().observer) {
            Route().observer(frame, event.kind, event.position);
        }
        s.framePosition = event.position;
        if (event.kind == EventKind::Down) {
            s.wentDown = true;
        } else if (event.kind == EventKind::Up) {
            s.wentUp = true;
        }
    }
    s.pending.clear();
    s.frameHeld = s.held;
}

void Push(EventKind kind, glm::vec2 position) {
    PointerState& s = State();
    if (kind == EventKind::Down) {
        if (s.held) {
            return;  // a second finger or button while the first is held is not the primary
        }
        s.held = true;
    } else if (kind == EventKind::Up) {
        if (!s.held) {
            return;
        }
        s.held = false;
    }
    s.position = position;
    s.pending.push_back({kind, position});
}

}  // namespace

namespace Pointer {

bool WentDown() {
    Latch();
    return State().wentDown;
}

bool Held() {
    Latch();
    return State().frameHeld;
}

bool WentUp() {
    Latch();
    return State().wentUp;
}

glm::vec2 Position() {
    Latch();
    return State().framePosition;
}

void HandleEvent(const SDL_Event& event, const Display::Letterbox& box, int windowWidth,
                 int windowHeight) {
    if (Route().replaying) {
        return;
    }
    PointerState& s = State();
    const int logicalHeight = Display::Height();
    auto fromWindow = [&](float x, float y) { return box.WindowToLogical({x, y}, logicalHeight); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            Push(
                event.type == SDL_MOUSEBUTTONDOWN ? EventKind::Down : EventKind::Up,
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || s.fingerDown) {
                return;
            }
            if (s.held) {
                Push(EventKind::Move, fromWindow(static_cast<float>(event.motion.x),
                                                 static_cast<float>(event.motion.y)));
            } else {
                s.position = fromWindow(static_cast<float>(event.motion.x),
                                        static_cast<float>(event.motion.y));
                s.pending.push_back({EventKind::Move, s.position});
            }
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 position =
                fromWindow(event.tfinger.x * windowWidth, event.tfinger.y * windowHeight);
            if (event.type == SDL_FINGERDOWN) {
                if (s.fingerDown || s.held) {
                    return;
                }
                s.fingerDown = true;
                s.finger = event.tfinger.fingerId;
                Push(EventKind::Down, position);
            } else if (s.fingerDown && event.tfinger.fingerId == s.finger) {
                if (event.type == SDL_FINGERUP) {
                    s.fingerDown = false;
                    Push(EventKind::Up, position);
                } else {
                    Push(EventKind::Move, position);
                }
            }
            return;
        }
        default:
            return;
    }
}

void InjectDown(glm::vec2 position) {
    if (!Route().replaying) {
        Push(EventKind::Down, position);
    }
}
void InjectMove(glm::vec2 position) {
    if (!Route().replaying) {
        Push(EventKind::Move, position);
    }
}
void InjectUp(glm::vec2 position) {
    if (!Route().replaying) {
        Push(EventKind::Up, position);
    }
}

void SetObserver(Observer observer) {
    Route().observer = std::move(observer);
}

void SetReplayMode(bool replaying) {
    Route().replaying = replaying;
}

void Feed(EventKind kind, glm::vec2 position) {
    // A move while nothing is held is a hover, as a mouse makes; Push keeps its position too.
    Push(kind, position);
}

void Reset() {
    PointerState& s = State();
    s = PointerState{};
}

}  // namespace Pointer
