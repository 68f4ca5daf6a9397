#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/World.h"

// The haptics backend: preset patterns by kind, played as rumble on every connected game
// controller through SDL. Every request that plays is recorded, so tests and tools can see what
// the player would have felt on a machine without a controller. One per world
// (world.Subsystem<Haptics>()): the switch, the pulses still to come and the record belong to
// the running game; the controllers are the machine's and shared.
class Haptics final : public WorldSubsystem {
public:
    enum class Kind { Selection, Success, Warning, Failure, Rigid, Soft, Light, Medium, Heavy };

    static std::string_view KindName(Kind kind);

    // One pulse of a pattern: starts delayMs after the request, lasts durationMs; motor
    // strengths are 0 to 1 (low-frequency and high-frequency motor).
    struct Pulse {
        int delayMs;
        int durationMs;
        float lowMotor;
        float highMotor;
    };
    static const std::vector<Pulse>& Pattern(Kind kind);

    struct Record {
        Kind kind;
        double time;             // unscaled seconds of the world
        uint64_t frame;          // frame of the world
        int controllersRumbled;  // controllers that accepted the first pulse
    };

    explicit Haptics(World& world) : world(world) {}

    // The on/off switch; while off every request is ignored and nothing is recorded.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }

    // Plays a kind's pattern on every connected controller; later pulses of the pattern follow
    // from Update(). Returns false when switched off.
    bool Play(Kind kind);

    // Sends the pulses that are due; the main loop calls it once a frame.
    void Update();

    // What has played, oldest first: the latest kHistoryLimit requests, so that a long session
    // does not grow it without end.
    static constexpr size_t kHistoryLimit = 512;
    const std::vector<Record>& History() const { return history; }
    void ClearHistory() { history.clear(); }

    // Controllers currently open for rumble.
    static int ConnectedControllerCount();

private:
    struct PendingPulse {
        uint64_t dueMs;
        Pulse pulse;
    };

    World& world;
    bool enabled = true;
    std::vector<PendingPulse> pending;
    std::vector<Record> history;
};
