// Cost of drawing a frame, at every quality level: the showcase scene (shadow map, sky, lit
// surfaces, water, particles, UI text) and a gameplay frame of the heaviest stage of the level
// list (the game's HUD over it), each rendered offscreen at the logical resolution and shown in
// a window of the default size, beside a frame that only clears and presents. The sides take
// turns in short blocks (A B C A B C ...) so that a change in the machine's load falls on all
// of them alike; each side's figure is the median of its blocks. Prints milliseconds per frame
// (wall time, the CPU time of the whole process, rasteriser threads included, and the main
// thread's time submitting a frame, which a software rasteriser's threads wait on), the draw
// calls and triangles of the frames and, last, the gameplay frame at the top quality
// level over the clear-and-present frame as ratio=X. With a file name as its argument it also
// writes the gameplay frame there as a PNG, to see what was measured.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeaviestStage.h"
#include "game/GameComponents.h"
#include "gameplay/AICharacter.h"
#include "platform/app/EngineComponents.h"
#include "platform/base/Log.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "ui/ScreenAutoplay.h"
#include "ui/UIManager.h"

namespace {

constexpr int kRounds = 7;
constexpr int kFramesPerBlock = 8;
using Clock = std::chrono::steady_clock;

struct Side {
    std::string name;
    std::function<void()> frame;
    std::function<void()> prepare;     // before each block (the quality level)
    std::vector<double> blocks;        // milliseconds per frame
    std::vector<double> cpuBlocks;     // CPU milliseconds of the whole process per frame
    std::vector<double> submitBlocks;  // the last frame's submission of each block
    Renderer::Stats last;
    Renderer* renderer = nullptr;
};

// CPU time of every thread of the process (the rasteriser's too): steadier than wall time on a
// loaded machine, since it does not count waiting for a core.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game's start scene with its HUD up, the heaviest stage built and the character at it,
// its enemies standing: the world the gameplay frames draw, without stepping it further.
bool PrepareGameplay(World& world) {
    if (SceneLoader::Load(world, SceneLoader::PathOfIndex(0)) == nullptr) {
        return false;
    }
    const bench::Heaviest heaviest = bench::FindHeaviest(world);
    ScreenAutoplay::Settings screens;
    screens.quitWhenDone = false;
    world.Subsystem<ScreenAutoplay>().Start(screens);
    bench::StepUntil(world, [] {
        UIManager* manager = UIManager::Instance.Get();
        return manager != nullptr && manager->CurrentScreen() != nullptr &&
               manager->CurrentScreen()->Name() == "UIGameplay" && !manager->IsSwitching();
    });
    bench::BuildLevel(world, heaviest.level);
    bench::StartAtStage(heaviest.stage);
    for (int f = 0; f < 120; ++f) {  // the enemies walk in
        world.Step(bench::kFrameTime);
    }
    std::printf("gameplay: level %d, stage %d (%zu bodies and colliders)\n", heaviest.level + 1,
                heaviest.stage, heaviest.weight);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    Window::Settings settings;
    settings.headless = true;  // the default window size, 540 x 960
    std::unique_ptr<Window> window = Window::Open(settings);
    if (!window) {
        std::fprintf(stderr, "bench_render: no offscreen GL context\n");
        return 1;
    }
    const std::string data =
        (std::filesystem::temp_directory_path() / "stagestrike-render-bench").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::unique_ptr<StoredSettings> stored = StoredSettings::Open(data);

    auto showcase = std::make_unique<World>();
    showcase->Subsystem<SettingsStore>().Use(*stored);
    showcase->Subsystem<Random>().Seed(5);
    Renderer& showcaseRenderer = Renderer::Attach(*showcase);
    if (SceneLoader::Load(*showcase, "Scenes/Showcase") == nullptr) {
        std::fprintf(stderr, "bench_render: the showcase scene did not load\n");
        return 1;
    }
    auto gameplay = std::make_unique<World>();
    gameplay->Subsystem<SettingsStore>().Use(*stored);
    gameplay->Subsystem<Random>().Seed(5);
    Renderer& gameplayRenderer = Renderer::Attach(*gameplay);
    gameplayRenderer.DrawOnlyForPictures(true);  // set up without drawing; drawn below
    if (!PrepareGameplay(*gameplay)) {
        std::fprintf(stderr, "bench_render: the start scene did not load\n");
        return 1;
    }

    // The gameplay world is not stepped, so that every frame is the same; in play the enemies
    // walk, and the shadow map, which is kept while no caster moves, is drawn again every
    // frame. One enemy moves back and forth by a millimetre so that it is here too.
    AICharacter* enemy = gameplay->FindComponent<AICharacter>();
    if (enemy == nullptr) {
        std::fprintf(stderr, "bench_render: the heaviest stage has no enemy\n");
        return 1;
    }
    SceneObject& walker = enemy->Object();
    const glm::vec3 standing = walker.Position();
    bool stepAside = false;
    const auto walk = [&] {
        stepAside = !stepAside;
        walker.SetPosition(standing + glm::vec3(stepAside ? 0.001f : 0.0f, 0.0f, 0.0f));
    };

    std::vector<Side> sides;
    for (int level = 0; level < Quality::Count(); ++level) {
        const std::string quality = Quality::Levels()[static_cast<size_t>(level)].name;
        sides.push_back({"showcase_" + quality,
                         [&] {
                             showcase->Step(1.0f / 60.0f);
                             window->Present(showcaseRenderer.Output());
                         },
                         [&showcase, level] { showcase->Subsystem<Quality>().SetLevel(level); },
                         {},
                         {},
                         {},
                         {},
                         &showcaseRenderer});
        sides.push_back({"gameplay_" + quality,
                         [&] {
                             walk();
                             gameplayRenderer.RenderFrame();
                             window->Present(gameplayRenderer.Output());
                         },
                         [&gameplay, level] { gameplay->Subsystem<Quality>().SetLevel(level); },
                         {},
                         {},
                         {},
                         {},
                         &gameplayRenderer});
    }
    // The same logical frame, cleared instead of drawn, scaled into the window and swapped.
    sides.push_back({"clear_present",
                     [&] {
                         glBindFramebuffer(GL_FRAMEBUFFER, showcaseRenderer.LogicalFramebuffer());
                         glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
                         glClear(GL_COLOR_BUFFER_BIT);
                         window->Present(showcaseRenderer.LogicalFramebuffer(),
                                         showcaseRenderer.LogicalSize());
                     },
                     [] {},
                     {},
                     {},
                     {},
                     {},
                     nullptr});

    for (Side& side : sides) {  // first frames: shader builds, uploads, targets
        side.prepare();
        side.frame();
        side.frame();
    }
    glFinish();
    for (int round = 0; round < kRounds; ++round) {
        for (Side& side : sides) {
            side.prepare();
            side.frame();  // a changed quality level reallocates its targets here
            glFinish();
            const double cpuStart = ProcessCpuMilliseconds();
            const Clock::time_point start = Clock::now();
            for (int f = 0; f < kFramesPerBlock; ++f) {
                side.frame();
            }
            glFinish();  // count the GPU's work, not only the submission
            side.blocks.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                kFramesPerBlock);
            side.cpuBlocks.push_back((ProcessCpuMilliseconds() - cpuStart) / kFramesPerBlock);
            if (side.renderer != nullptr) {
                side.last = side.renderer->LastFrame();
                side.submitBlocks.push_back(side.last.cpuMilliseconds);
            }
        }
    }

    std::printf("rounds=%d frames_per_block=%d window=540x960 logical=%dx%d\n", kRounds,
                kFramesPerBlock, showcase->Subsystem<Display>().Width(),
                showcase->Subsystem<Display>().Height());
    double clear = 0.0;
    double gameplayTop = 0.0;
    for (const Side& side : sides) {
        const double median = Median(side.blocks);
        const auto [low, high] = std::minmax_element(side.blocks.begin(), side.blocks.end());
        std::printf("%s_ms_per_frame=%.3f (blocks %.3f to %.3f) cpu_ms=%.3f", side.name.c_str(),
                    median, *low, *high, Median(side.cpuBlocks));
        if (side.renderer != nullptr) {
            std::printf(" submit_ms=%.3f draw_calls=%d triangles=%d shadow_casters=%d particles=%d",
                        Median(side.submitBlocks), side.last.drawCalls, side.last.triangles,
                        side.last.shadowCasters, side.last.particles);
        }
        std::printf("\n");
        if (side.name == "clear_present") {
            clear = median;
        }
        if (side.name == "gameplay_" + Quality::Levels().back().name) {
            gameplayTop = median;
        }
    }
    for (const Side& side : sides) {
        if (side.name != "clear_present") {
            std::printf("%s_over_clear=%.2f\n", side.name.c_str(), Median(side.blocks) / clear);
        }
    }
    if (argc > 1 && !gameplayRenderer.SaveScreenshot(argv[1])) {
        return 1;
    }
    std::printf("ratio=%.2f\n", gameplayTop / clear);
    gameplay.reset();
    showcase.reset();
    stored.reset();
    std::filesystem::remove_all(data);
    return 0;
}
