#include "platform/app/Application.h"
#include "platform/app/WindowActivity.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/device/AppLifecycle.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Haptics.h"
#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"

namespace {

void DumpSettings(StoredSettings& settings) {
    for (const StoredSettings::Entry& entry : settings.Entries()) {
        nlohmann::ordered_json line;
        line["key"] = entry.key;
        line["kind"] = entry.isInt ? "int" : "string";
        if (entry.isInt) {
            line["value"] = entry.intValue;
        } else {
            line["value"] = entry.textValue;
        }
        std::printf("%s\n", line.dump().c_str());
    }
    std::fflush(stdout);
}

}  // namespace

std::string ResolveDataDirectory(const std::string& option) {
    if (!option.empty()) {
        return option;
    }
    char* path = SDL_GetPrefPath("Stagestrike", "Stagestrike");
    if (path == nullptr) {
        return "stagestrike-data";
    }
    std::string directory = path;
    SDL_free(path);
    while (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

Application::Application(CommandLine commandLine, std::vector<StartupHook> hooks)
    : options(std::move(commandLine)), startupHooks(std::move(hooks)) {}

Application::~Application() {
    world.reset();
    window.reset();
    StoredSettings::SetCurrent(nullptr);
    settings.reset();
    Log::CloseFile();
}

void Application::RequestQuit(int code) {
    quitRequested = true;
    exitCode = code;
}

bool Application::Prepare() {
    dataDirectory = ResolveDataDirectory(options.dataDir);
    std::error_code error;
    std::filesystem::create_directories(dataDirectory, error);
    if (error) {
        std::fprintf(stderr, "stagestrike: cannot create the data directory %s: %s\n",
                     dataDirectory.c_str(), error.message().c_str());
        exitCode = 1;
        return false;
    }
    Log::OpenFile(dataDirectory + "/log.txt");
    DeviceInfo::SetDataDirectory(dataDirectory);
    settings = StoredSettings::Open(dataDirectory);
    StoredSettings::SetCurrent(settings.get());
    if (options.dumpSettings) {
        DumpSettings(*settings);
        return false;
    }
    if (!options.assetDir.empty()) {
        ResourceLoader::SetRoot(options.assetDir);
    }
    if (options.seed) {
        Random::Seed(*options.seed);
    }
    Display::SetLogicalSize(options.renderWidth, options.renderHeight);
    if (!OpenDisplay()) {
        exitCode = 1;
        return false;
    }
    world = std::make_unique<World>();
    if (window) {
        renderer = &Renderer::Attach(*world);
        // Offscreen, only the frames that pictures are taken of need drawing.
        renderer->DrawOnlyForPictures(options.headless && !options.drawEveryFrame);
    }
    for (const StartupHook& hook : startupHooks) {
        if (!hook(*this)) {
            exitCode = 1;
            return false;
        }
    }
    const std::string startScene =
        options.scene.empty() ? SceneLoader::PathOfIndex(0) : "Scenes/" + options.scene;
    if (startScene.empty() || SceneLoader::Load(*world, startScene) == nullptr) {
        Log::Error("Application: the start scene could not be loaded; see the lines above");
        exitCode = 1;
        return false;
    }
    return true;
}

int Application::Run() {
    if (!Prepare()) {
        return exitCode;
    }
    RunFrames();
    return exitCode;
}

bool Application::DrawsFrames() const {
    return !options.headless || options.drawEveryFrame || !options.screenshot.empty() ||
           !options.shotsDir.empty();
}

bool Application::OpenDisplay() {
    if (options.headless) {
        // No sound card either, whether or not anything is drawn.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!DrawsFrames()) {
        // Nobody looks at the frames: no GL context, no window. Everything the game reads about
        // the screen comes from the logical display size, so the simulation is the same.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Application: SDL events could not start: ") + SDL_GetError());
            return false;
        }
        Log::Info("Application: headless without pictures; frames are simulated, not drawn");
        return true;
    }
    Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.headless = options.headless;
    settings.fullscreen = options.fullscreen;
    window = Window::Open(settings);
    if (!window) {
        Log::Error("Application: no window could be opened; see the line above");
        return false;
    }
    if (window->SoftwareRenderer() && !options.headless) {
        // Without a graphics card the top level's multisampling halves the frame rate; start
        // one level lower so the window keeps its pace. The game's quality manager may still
        // choose another.
        Quality::SetLevel(1);
        Log::Info("Application: software rendering; starting at quality " +
                  Quality::Current().name);
    }
    return true;
}

bool Application::SaveScreenshot(const std::string& path) {
    return renderer != nullptr && renderer->SaveScreenshot(path);
}

void Application::SetMinimised(bool value) {
    if (minimised == value) {
        return;
    }
    minimised = value;
    // Sent to the background, a phone game falls silent and stands still.
    AudioDevice::SetPaused(minimised);
}

bool Application::PollEvents() {
    SDL_Event event;
    bool keepRunning = true;
    // While minimised nothing is drawn or advanced: sleep until the window has news.
    bool waiting = minimised && !options.headless;
    while (waiting ? SDL_WaitEventTimeout(&event, 250) != 0 : SDL_PollEvent(&event) != 0) {
        waiting = false;
        switch (event.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (options.headless) {
                    break;  // the offscreen window is hidden by design, never in the background
                }
                activity.Handle(event.window, SDL_GetWindowFlags(window->Handle()));
                SetMinimised(activity.Minimised());
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat != 0 || window == nullptr) {
                    break;
                }
                if (event.key.keysym.sym == SDLK_F11) {
                    window->ToggleFullscreen();
                } else if (event.key.keysym.sym == SDLK_F12) {
                    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count();
                    SaveScreenshot(dataDirectory + "/screenshot-" + std::to_string(stamp) + ".png");
                }
                break;
            default: {
                if (window == nullptr) {
                    break;
                }
                const glm::ivec2 size = window->Size();
                Pointer::HandleEvent(event, window->WindowLetterbox(), size.x, size.y);
                break;
            }
        }
    }
    world->Subsystem<AppLifecycle>().SetPaused(activity.Paused());
    return keepRunning;
}

void Application::RunFrames() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    int resolutionGeneration = Display::ResolutionGeneration();
    for (int frame = 0; !quitRequested && (options.frames == 0 || frame < options.frames);) {
        if (!PollEvents()) {
            break;
        }
        if (minimised) {
            last = Clock::now();  // no catching up after the pause
            continue;
        }
        if (Display::ResolutionGeneration() != resolutionGeneration) {
            resolutionGeneration = Display::ResolutionGeneration();
            if (window) {
                window->SetFullscreen(Display::WantsFullscreen());
            }
        }
        const Clock::time_point frameStart = Clock::now();
        float dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            dt = std::min(std::chrono::duration<float>(frameStart - last).count(), 0.1f);
        }
        last = frameStart;
        world->Step(dt);
        if (Haptics* haptics = world->FindSubsystem<Haptics>()) {
            haptics->Update();
        }
        if (renderer != nullptr && window) {
            window->Present(renderer->LogicalFramebuffer(), renderer->LogicalSize());
        }
        ++frame;
        const int target = world->Time().targetFrameRate;
        if (!options.fixedDt && target > 0) {
            // The swap may already have waited for the display; sleep only what is left.
            const auto budget = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(frameStart + budget);
        }
    }
    if (!options.screenshot.empty() && !SaveScreenshot(options.screenshot)) {
        exitCode = 1;
    }
}
