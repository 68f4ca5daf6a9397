// Cost of drawing a frame: the showcase scene (shadow map, sky, lit surfaces, water, particles,
// UI text) rendered offscreen at the logical resolution and shown in a window of the default
// size, beside a frame that only clears and presents.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/EngineComponents.h"
#include "platform/base/Log.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/World.h"

namespace {

constexpr int kFrames = 300;
using Clock = std::chrono::steady_clock;

template <class F>
double MillisecondsPerFrame(F&& frame) {
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        frame();
    }
    glFinish();  // count the GPU's work, not only the submission
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    RegisterEngineComponents(ComponentRegistry::Program());
    Window::Settings settings;
    settings.headless = true;  // the default window size, 540 x 960
    std::unique_ptr<Window> window = Window::Open(settings);
    if (!window) {
        std::fprintf(stderr, "bench_render: no offscreen GL context\n");
        return 1;
    }
    Display::SetLogicalSize(1080, 1920);
    auto world = std::make_unique<World>();
    Renderer& renderer = Renderer::Attach(*world);
    if (SceneLoader::Load(*world, "Scenes/Showcase") == nullptr) {
        std::fprintf(stderr, "bench_render: the showcase scene did not load\n");
        return 1;
    }
    for (int f = 0; f < 5; ++f) {  // first runs, shader and texture uploads
        world->Step(1.0f / 60.0f);
        window->Present(renderer.LogicalFramebuffer(), renderer.LogicalSize());
    }

    auto showcaseFrame = [&] {
        world->Step(1.0f / 60.0f);
        window->Present(renderer.LogicalFramebuffer(), renderer.LogicalSize());
    };
    // The same logical frame, cleared instead of drawn, scaled into the window and swapped.
    auto clearFrame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, renderer.LogicalFramebuffer());
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->Present(renderer.LogicalFramebuffer(), renderer.LogicalSize());
    };

    std::vector<double> showcase(Quality::Levels().size());
    for (int level = 0; level < Quality::Count(); ++level) {
        Quality::SetLevel(level);
        showcaseFrame();
        showcase[level] = MillisecondsPerFrame(showcaseFrame);
    }
    const double clear = MillisecondsPerFrame(clearFrame);

    std::printf("frames=%d window=540x960 logical=%dx%d\n", kFrames, Display::Width(),
                Display::Height());
    for (int level = 0; level < Quality::Count(); ++level) {
        std::printf("showcase_ms_per_frame_%s=%.3f\n", Quality::Levels()[level].name.c_str(),
                    showcase[level]);
    }
    std::printf("draw_calls=%d particles=%d\n", renderer.LastFrame().drawCalls,
                renderer.LastFrame().particles);
    std::printf("clear_present_ms_per_frame=%.3f\n", clear);
    std::printf("ratio=%.2f\n", showcase[Quality::Count() - 1] / clear);
    world.reset();
    return 0;
}
