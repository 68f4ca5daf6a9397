#include "platform/app/Application.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resources/ResourceLoader.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Log.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"

namespace {

Application* currentApplication = nullptr;

std::vector<Application::StartupHook>& StartupHooks() {
    static std::vector<Application::StartupHook> hooks;
    return hooks;
}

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

Application::Application(CommandLine commandLine) : options(std::move(commandLine)) {
    currentApplication = this;
}

Application::~Application() {
    world.reset();
    StoredSettings::SetCurrent(nullptr);
    settings.reset();
    Log::CloseFile();
    if (currentApplication == this) {
        currentApplication = nullptr;
    }
}

Application* Application::Current() { return currentApplication; }

void Application::AddStartupHook(StartupHook hook) { StartupHooks().push_back(std::move(hook)); }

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
    world = std::make_unique<World>();
    for (const StartupHook& hook : StartupHooks()) {
        if (!hook(*this)) {
            exitCode = 1;
            return false;
        }
    }
    const std::string startScene = SceneLoader::PathOfIndex(0);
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

void Application::RunFrames() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int frame = 0; !quitRequested && (options.frames == 0 || frame < options.frames);
         ++frame) {
        float dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            const Clock::time_point now = Clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
        }
        world->Step(dt);
        const int target = world->Time().targetFrameRate;
        if (!options.fixedDt && target > 0) {
            // Pace to the frame-rate target; the windowed loop replaces this with vsync pacing.
            const auto budget = std::chrono::duration<double>(1.0 / target);
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(budget));
        }
    }
}
