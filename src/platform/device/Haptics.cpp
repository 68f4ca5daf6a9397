/*
 * Turns haptic requests into controller rumble through SDL. Play brings the list of open
 * controllers up to date, sends the pulses without a delay at once, queues the others with a due
 * time in SDL ticks and records the request. Update later sends what has come due, so a pattern's
 * delayed pulses depend on its being called regularly. The controller list is one static shared by
 * every Haptics object.
 */
#include "platform/device/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace {

// The machine's controllers, opened once for the process whatever world plays on them.
struct Controllers {
    bool started = false;
    std::vector<SDL_GameController*> open;
};

Controllers& MachineControllers() {
    static Controllers controllers;
    return controllers;
}

// Patterns by kind, mirroring what phones play for these kinds: a tick for selection, taps of
// rising strength for the impacts, two or three taps for the notifications.
const std::array<std::vector<Haptics::Pulse>, 9>& Patterns() {
    // Entries stand in the order of Haptics::Kind, whose value is the index. A pulse reads delay,
    // duration, low motor, high motor: Success runs for 40 ms, rests until 110 ms, then runs for
    // 60 ms.
    static const std::array<std::vector<Haptics::Pulse>, 9> patterns = {{
        {{0, 15, 0.0f, 0.35f}},                                               // Selection
        {{0, 40, 0.3f, 0.6f}, {110, 60, 0.6f, 1.0f}},                         // Success
        {{0, 60, 0.5f, 0.7f}, {140, 60, 0.5f, 0.7f}},                         // Warning
        {{0, 50, 0.7f, 0.8f}, {100, 50, 0.7f, 0.8f}, {200, 90, 1.0f, 1.0f}},  // Failure
        {{0, 20, 0.2f, 1.0f}},                                                // Rigid
        {{0, 60, 0.6f, 0.2f}},                                                // Soft
        {{0, 25, 0.15f, 0.4f}},                                               // Light
        {{0, 35, 0.4f, 0.6f}},                                                // Medium
        {{0, 50, 0.9f, 0.9f}},                                                // Heavy
    }};
    return patterns;
}

// Rounds to the nearest step of SDL's 16-bit range; at 1.0 the sum is 65535.5, which truncates to
// 65535 and still fits.
Uint16 Strength(float value) {
    return static_cast<Uint16>(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

void RefreshControllers() {
    Controllers& state = MachineControllers();
    if (!state.started) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Error(std::string("Haptics: game controllers unavailable: ") + SDL_GetError());
        }
        // Set after a failure too, so the start is tried, and its error logged, once per process.
        state.started = true;
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    // The list owns its handles, so a detached controller is closed as it leaves.
    std::erase_if(state.open, [](SDL_GameController* controller) {
        if (SDL_GameControllerGetAttached(controller)) {
            return false;
        }
        SDL_GameControllerClose(controller);
        return true;
    });
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) {
            continue;
        }
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // Device indexes shift as controllers come and go, so an open one is recognised by its
        // instance id; otherwise each refresh would open it again.
        const bool known =
            std::any_of(state.open.begin(), state.open.end(), [id](SDL_GameController* c) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
            });
        if (known) {
            continue;
        }
        if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
            state.open.push_back(controller);
        }
    }
}

int Rumble(const Haptics::Pulse& pulse) {
    int accepted = 0;
    for (SDL_GameController* controller : MachineControllers().open) {
        // SDL returns 0 when the controller takes the rumble, so one without rumble support is not
        // counted. A new rumble replaces one still running there.
        if (SDL_GameControllerRumble(controller, Strength(pulse.lowMotor),
                                     Strength(pulse.highMotor), pulse.durationMs) == 0) {
            ++accepted;
        }
    }
    return accepted;
}

}  // namespace

std::string_view Haptics::KindName(Kind kind) {
    static constexpr std::array<std::string_view, 9> names = {
        "Selection", "Success", "Warning", "Failure", "Rigid", "Soft", "Light", "Medium", "Heavy"};
    return names[static_cast<size_t>(kind)];
}

const std::vector<Haptics::Pulse>& Haptics::Pattern(Kind kind) {
    return Patterns()[static_cast<size_t>(kind)];
}

void Haptics::SetEnabled(bool value) {
    enabled = value;
    // Dropping the queue keeps an old pattern from resuming when haptics are switched back on.
    if (!enabled) {
        pending.clear();
    }
}

bool Haptics::Play(Kind kind) {
    if (!enabled) {
        return false;
    }
    RefreshControllers();
    const Uint64 now = SDL_GetTicks64();
    int rumbled = 0;
    for (const Pulse& pulse : Pattern(kind)) {
        if (pulse.delayMs == 0) {
            rumbled = Rumble(pulse);
        } else {
            pending.push_back({now + static_cast<Uint64>(pulse.delayMs), pulse});
        }
    }
    // Makes room for one more: at 512 records one is erased, and the push brings the count back to
    // 512.
    if (history.size() >= kHistoryLimit) {
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(
                                                             history.size() - kHistoryLimit + 1));
    }
    history.push_back({kind, world.Time().unscaledTime, world.Time().frameCount, rumbled});
    return true;
}

void Haptics::Update() {
    if (pending.empty()) {
        return;
    }
    const Uint64 now = SDL_GetTicks64();
    // Due pulses leave the queue before they are sent, in the order they were queued.
    std::vector<PendingPulse> due;
    std::erase_if(pending, [&](const PendingPulse& p) {
        if (p.dueMs > now) {
            return false;
        }
        due.push_back(p);
        return true;
    });
    for (const PendingPulse& p : due) {
        Rumble(p.pulse);
    }
}

int Haptics::ConnectedControllerCount() {
    // Refreshing first means that even a count can start SDL's controller support and open
    // devices.
    RefreshControllers();
    return static_cast<int>(MachineControllers().open.size());
}
