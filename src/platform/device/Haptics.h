#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The haptics backend: preset patterns by kind, played as rumble on every connected game
// controller through SDL. Every request that plays is recorded, so tests and tools can see what
// the player would have felt on a machine without a controller.
namespace Haptics {

enum class Kind { Selection, Success, Warning, Failure, Rigid, Soft, Light, Medium, Heavy };

std::string_view KindName(Kind kind);

// One pulse of a pattern: starts delayMs after the request, lasts durationMs; motor strengths
// are 0 to 1 (low-frequency and high-frequency motor).
struct Pulse {
    int delayMs;
    int durationMs;
    float lowMotor;
    float highMotor;
};
const std::vector<Pulse>& Pattern(Kind kind);

struct Record {
    Kind kind;
    double time;             // unscaled seconds of the running world; 0 without one
    uint64_t frame;          // frame of the running world; 0 without one
    int controllersRumbled;  // controllers that accepted the first pulse
};

// The on/off switch; while off every request is ignored and nothing is recorded.
void SetEnabled(bool enabled);
bool IsEnabled();

// Plays a kind's pattern on every connected controller; later pulses of the pattern follow from
// Update(). Returns false when switched off.
bool Play(Kind kind);

// Sends the pulses that are due; the main loop calls it once a frame.
void Update();

// What has played, oldest first.
const std::vector<Record>& History();
void ClearHistory();

// Controllers currently open for rumble.
int ConnectedControllerCount();

}  // namespace Haptics
