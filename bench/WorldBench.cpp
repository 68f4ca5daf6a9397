// Cost of the frame loop: World::Step over 10,000 ticking components, beside a plain loop of
// virtual calls over the same components, and the cost of resuming a routine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace {

// Each timed run covers 10,000 objects over 300 frames, so 3,000,000 ticks, calls or resumes; the
// figures at the end are divided by that product.
constexpr int kObjects = 10000;
constexpr int kFrames = 300;

class Spinner : public Component {
public:
    STAGESTRIKE_COMPONENT(Spinner)
    void FrameTick() override { angle += 0.5f; }
    float angle = 0.0f;
};

// Its routine never finishes: each resume counts once and waits for the next frame again, so one
// step costs one resume per waiter.
class Waiter : public Component {
public:
    STAGESTRIKE_COMPONENT(Waiter)
    TimedRoutine Loop() {
        for (;;) {
            co_await Wait::NextFrame();
            ++resumes;
        }
    }
    long resumes = 0;
};

using Clock = std::chrono::steady_clock;

template <class F>
double BestNanoseconds(F&& body, int repeats = 5) {
    // Starts above any real timing, so the first run always replaces it. The smallest of the runs
    // is kept because other load on the machine can only lengthen a run.
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const Clock::time_point start = Clock::now();
        body();
        best =
            std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    Log::SetQuiet(true);

    World world;
    std::vector<Component*> components;
    for (int i = 0; i < kObjects; ++i) {
        components.push_back(&world.CreateObject("spinner").AddComponent<Spinner>());
    }
    world.Step(0.016f);  // first runs

    const double stepNs = BestNanoseconds([&] {
        for (int f = 0; f < kFrames; ++f) {
            world.Step(0.016f);
        }
    });
    const double plainNs = BestNanoseconds([&] {
        for (int f = 0; f < kFrames; ++f) {
            for (Component* component : components) {
                component->FrameTick();
            }
            // Makes the compiler assume memory is read here, so it cannot drop or merge the writes
            // to angle from one frame to the next.
            benchmark::ClobberMemory();
        }
    });

    // A world of its own, so that the spinners' ticks do not count towards the cost of a resume.
    World routineWorld;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kObjects; ++i) {
        Waiter& waiter = routineWorld.CreateObject("waiter").AddComponent<Waiter>();
        waiter.StartRoutine(waiter.Loop());
        waiters.push_back(&waiter);
    }
    // One step outside the timing, so that first-step work of the new waiters stays out of the
    // figure.
    routineWorld.Step(0.016f);
    const double routineNs = BestNanoseconds([&] {
        for (int f = 0; f < kFrames; ++f) {
            routineWorld.Step(0.016f);
        }
    });

    // The double factor makes the division a floating-point one: 30,000,000 ns for a run gives 10
    // ns per component.
    const double perTick = stepNs / (kFrames * double(kObjects));
    const double perCall = plainNs / (kFrames * double(kObjects));
    const double perResume = routineNs / (kFrames * double(kObjects));
    std::printf("objects=%d frames=%d\n", kObjects, kFrames);
    std::printf("world_step_ns_per_component=%.2f\n", perTick);
    std::printf("plain_virtual_call_ns=%.2f\n", perCall);
    std::printf("routine_resume_ns=%.2f routine_ratio=%.2f\n", perResume, perResume / perCall);
    std::printf("ratio=%.2f\n", perTick / perCall);
    return 0;
}
