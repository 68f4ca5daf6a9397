// The real frame loop in a real window (the offscreen video driver), sent the window events of
// another window taking the focus and giving it back, as a desktop does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"
#include "support/MixedOutput.h"
#include "support/WorldFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void PushWindowEvent(Uint32 windowId, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&event);
}

// A scene that only hums: one looping 440 Hz tone, started when the scene loads.
constexpr const char* kHummingScene = R"({
  "name": "Hum",
  "children": [
    { "name": "Speaker",
      "components": [ { "type": "AudioSource",
                        "fields": { "clip": "Sound/Hum", "loop": true, "playOnAwake": true } } ] }
  ]
})";
constexpr float kHumHz = 440.0f;

struct StepSeen {
    uint64_t frame;
    double worldTime;
    Clock::time_point at;
};

TEST(FocusPauseTest, WithoutFocusTheWorldStandsStillAndFallsSilentAndGoesOnWhenFocusReturns) {
    TemporaryDirectory assets;
    TemporaryDirectory data;
    WriteFile(assets.File("Sound/Hum.wav"), ToneWav(kHumHz, 2.0f));
    WriteFile(assets.File("Scenes/Hum.json"), kHummingScene);
    const std::vector<std::string> args = {
        "stagestrike", "--data-dir", data.Path(), "--asset-dir", assets.Path(),  "--scene", "Hum",
        "--fixed-dt",  "0.0166667",  "--window",  "270x480",     "--resolution", "270x480"};
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    CommandLine options;
    std::string error;
    ASSERT_TRUE(options.Parse(static_cast<int>(argv.size()), argv.data(), error)) << error;

    // Unpaced, the loop steps as fast as it can: any step while the window is in the background
    // would show at once. Each phase lasts long enough for the mixer to fill several buffers.
    constexpr auto kPhase = std::chrono::milliseconds(400);
    constexpr auto kAway = std::chrono::milliseconds(700);
    std::vector<StepSeen> steps;
    Clock::time_point lostAt{};
    Clock::time_point gainedAt{};  // written by the other window's thread, read after it ends
    size_t stepsBeforeLoss = 0;
    std::thread otherWindow;
    OutputCapture capture;
    const auto watch = [&](Application& app) {
        World& world = app.GetWorld();
        world.AddSystem(FramePhase::BeforeTick, [&] {
            const Clock::time_point now = Clock::now();
            steps.push_back({world.Time().frameCount, world.Time().time, now});
            if (lostAt == Clock::time_point{} && now - steps.front().at >= kPhase) {
                ASSERT_NE(app.GetWindow(), nullptr);
                const Uint32 id = SDL_GetWindowID(app.GetWindow()->Handle());
                lostAt = now;
                stepsBeforeLoss = steps.size();
                PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
                otherWindow = std::thread([id, &gainedAt, kAway] {
                    std::this_thread::sleep_for(kAway);
                    gainedAt = Clock::now();
                    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
                });
            } else if (stepsBeforeLoss > 0 && steps.size() > stepsBeforeLoss &&
                       now - steps[stepsBeforeLoss].at >= kPhase) {
                app.RequestQuit();
            }
        });
        return true;
    };
    Application app(options, {watch});
    ASSERT_EQ(app.Run(), 0);
    ASSERT_TRUE(otherWindow.joinable()) << "the focus was never taken";
    otherWindow.join();

    // The world: not one step while another window had the focus, and on again afterwards.
    ASSERT_GT(stepsBeforeLoss, 5u);
    ASSERT_GT(steps.size(), stepsBeforeLoss + 5);
    const StepSeen& lastBefore = steps[stepsBeforeLoss - 1];
    const StepSeen& firstAfter = steps[stepsBeforeLoss];
    const auto millisecondsAfterFocusBack =
        std::chrono::duration<double, std::milli>(firstAfter.at - gainedAt).count();
    EXPECT_GE(millisecondsAfterFocusBack, 0.0) << "the world stepped while the window had no focus";
    EXPECT_EQ(firstAfter.frame, lastBefore.frame + 1);
    EXPECT_NEAR(firstAfter.worldTime - lastBefore.worldTime, 0.0166667, 1e-4)
        << "the world's clock moves by one frame across the pause, not by the time away";

    // The sound: heard before, silent while away (the mixer still runs, and mixes nothing),
    // heard again after.
    const auto hums = [](const MixedBuffer& b) { return b.ToneLevel(kHumHz) > 2000.0f; };
    int humsBefore = 0;
    int mixedWhileAway = 0;
    int humsWhileAway = 0;
    int humsAfter = 0;
    const Clock::time_point settled = lostAt + std::chrono::milliseconds(150);
    for (const MixedBuffer& buffer : capture.All()) {
        if (buffer.mixedAt < lostAt) {
            humsBefore += hums(buffer) ? 1 : 0;
        } else if (buffer.mixedAt >= settled && buffer.mixedAt < gainedAt) {
            ++mixedWhileAway;
            humsWhileAway += buffer.peak > 0 ? 1 : 0;
        } else if (buffer.mixedAt > firstAfter.at) {
            humsAfter += hums(buffer) ? 1 : 0;
        }
    }
    EXPECT_GT(humsBefore, 0) << "the hum is never heard before the focus goes";
    EXPECT_GT(mixedWhileAway, 5) << "the mixer should go on mixing, silence";
    EXPECT_EQ(humsWhileAway, 0) << "sound while the window had no focus";
    EXPECT_GT(humsAfter, 0) << "the hum does not come back with the focus";
}

}  // namespace
