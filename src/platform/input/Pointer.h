#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Display.h"
#include "platform/scene/World.h"

union SDL_Event;

// The primary pointer of a world (world.Subsystem<Pointer>()): the left mouse button or the first
// finger on a touchscreen. Positions are logical pixels with the origin at the bottom left. The
// edges (went down, went up) belong to the world frame in which they are first read: each frame
// sees the presses and releases that arrived since the previous frame, so a press and release
// between two frames still count. A new world starts with the pointer released and nothing
// pending.
class Pointer final : public WorldSubsystem {
public:
    explicit Pointer(World& owner) : world(owner) {}

    bool WentDown();
    bool Held();
    bool WentUp();
    glm::vec2 Position();

    // Feeding from the window: mouse and touch events (touch positions come normalised to the
    // window, mouse positions in window pixels); the letterbox maps both into the logical frame.
    // Mouse events that SDL makes up from touches are ignored, so a tap is one press.
    void HandleEvent(const SDL_Event& event, const Display::Letterbox& windowBox, int windowWidth,
                     int windowHeight);

    // Synthetic input at logical positions, for the autoplay bot, replays and tests. It behaves
    // as a finger does: down, moves while held, up.
    void InjectDown(glm::vec2 position);
    void InjectMove(glm::vec2 position);
    void InjectUp(glm::vec2 position);

    // Recording and replaying a run. The observer hears each event in the frame that first
    // reads it (the world frame number), which is the frame a replay has to feed it back
    // before. In replay mode the window and Inject* are ignored and only Feed reaches the
    // pointer.
    enum class EventKind { Down, Move, Up };
    using Observer = std::function<void(uint64_t frame, EventKind kind, glm::vec2 position)>;
    void SetObserver(Observer listener);  // an empty one stops observing
    void SetReplayMode(bool replaying);
    void Feed(EventKind kind, glm::vec2 position);

private:
    struct PendingEvent {
        EventKind kind;
        glm::vec2 position;
    };

    void Latch();
    void Push(EventKind kind, glm::vec2 position);

    World& world;
    std::vector<PendingEvent> pending;
    bool held = false;  // as of the latest event
    bool frameHeld = false;
    bool wentDown = false;
    bool wentUp = false;
    glm::vec2 position{0.0f};
    glm::vec2 framePosition{0.0f};
    uint64_t latchedFrame = UINT64_MAX;
    int64_t finger = 0;
    bool fingerDown = false;
    Observer observer;
    bool replayMode = false;
};
