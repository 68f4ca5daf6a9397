/*
 * Runs the game from start to exit: it claims a data directory, opens settings and display, builds
 * the world, loads the start scene and then steps frames until a quit, a failure or the frame
 * limit. Prepare does the setup in an order where each step relies on earlier ones, and RunFrames
 * does the rest. Recording and replay are woven through both: input is noted under the number of
 * the frame about to run, and a replay feeds it back at the same number. Window, renderer,
 * recorder and replay may each be absent, so code that uses them tests for that or relies on an
 * earlier test.
 */
#include "platform/app/Application.h"
#include "platform/app/InputRecorder.h"
#include "platform/app/InputReplay.h"
#include "platform/app/RunArguments.h"
#include "platform/app/RunDigest.h"
#include "platform/app/SavingNotice.h"
#include "platform/app/StatsPanel.h"
#include "platform/app/StoredEntryJson.h"
#include "platform/app/WindowActivity.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/base/UserDataDirectory.h"
#include "platform/base/Version.h"
#include "platform/device/AppLifecycle.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/device/Haptics.h"
#include "platform/input/BackKey.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

namespace {

// Hands the physics world's outlines, joints and contacts to the debug view.
class PhysicsLines final : public PhysicsDebugDraw {
public:
    explicit PhysicsLines(DebugLines& lines) : lines(lines) {}
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) override {
        lines.DrawLine(from, to, colour);
    }

private:
    DebugLines& lines;
};

// Switches the debug view on and off in a running game.
constexpr SDL_Keycode kDebugDrawKey = SDLK_F4;

void DumpSettings(StoredSettings& settings) {
    for (const StoredSettings::Entry& entry : settings.Entries()) {
        const nlohmann::ordered_json line = StoredEntryJson(entry);
        // A stored text may be any bytes; what is not UTF-8 prints as replacement characters.
        std::printf("%s\n",
                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
    std::fflush(stdout);
}

bool SameEntries(const std::vector<StoredSettings::Entry>& a,
                 const std::vector<StoredSettings::Entry>& b) {
    // The form with both end iterators also compares lengths, so one list being the start of the
    // other does not count as equal. Order matters too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // Only the value that isInt selects is compared; the other one carries no meaning for the
        // entry.
        return x.key == y.key && x.isInt == y.isInt &&
               (x.isInt ? x.intValue == y.intValue : x.textValue == y.textValue);
    });
}

}  // namespace

std::string ResolveDataDirectory(const std::string& option) {
    if (!option.empty()) {
        return option;
    }
    return UserDataDirectory::Default();
}

// Loads the recording and parses its stored options into the same CommandLine that the user's
// options went into. Failures return false with a message that names the culprit, and run may
// already be filled by then.
bool ApplyRecordedOptions(CommandLine& options,
                          const std::vector<CommandLineOption>& programOptions, RecordedRun& run,
                          std::string& error) {
    if (!RecordedRun::Load(options.replayFile, run, error)) {
        error = "cannot replay " + options.replayFile + ": " + error;
        return false;
    }
    if (run.LastFrame() == 0) {
        error = "cannot replay " + options.replayFile + ": it holds no frames";
        return false;
    }
    // Checked before the recorded options are parsed into the same object, while given still
    // describes what the user typed.
    if (const std::string other = RunArguments::FirstNotForReplay(options.given); !other.empty()) {
        error = other + " cannot go with --replay: the recording decides it";
        return false;
    }
    // The first element stands in for the program name that a command line begins with. The other
    // pointers belong to the strings in run.header.args, which must not change until Parse
    // returns.
    std::vector<const char*> argv{"stagestrike"};
    for (const std::string& arg : run.header.args) {
        argv.push_back(arg.c_str());
    }
    std::string problem;
    if (!options.Parse(static_cast<int>(argv.size()), argv.data(), problem, programOptions)) {
        error = "cannot replay " + options.replayFile + ": its options do not parse: " + problem;
        return false;
    }
    // Set after the parse so that the recorded seed and step win over anything the options left
    // there.
    options.seed = run.header.seed;
    options.fixedDt = run.header.step;
    return true;
}

Application::Application(CommandLine commandLine, std::vector<StartupHook> hooks)
    : options(std::move(commandLine)), startupHooks(std::move(hooks)) {}

Application::~Application() {
    // The panel was built on the world, so it has to go while the world still exists.
    statsPanel.reset();
    recorder.reset();  // they leave the world's pointer before the world goes
    replay.reset();
    world.reset();
    window.reset();
    // The world's SettingsStore was handed these settings, so they must outlive the world.
    settings.reset();
    Log::CloseFile();
    // Released last, so that another instance cannot enter the directory while this one still has
    // its settings or log open.
    directoryLock.reset();
}

// Only sets a flag, which the frame loop tests before its next frame; the frame in progress runs
// to its end. Asked for by a startup hook, it leaves the rest of Prepare to run and no frame after
// it.
void Application::RequestQuit(int code) {
    quitRequested = true;
    exitCode = code;
}

// Has to come before Run, because Prepare picks the data directory and the starting save by
// whether a replay is pending.
void Application::SetReplay(RecordedRun run) {
    pendingReplay = std::move(run);
}

bool Application::Prepare() {
    // Decided before StartRecordingOrReplay may fill in a fixed step. A recording without a step
    // of its own therefore keeps the normal pace, while a step given by the user runs as fast as
    // it can.
    paced = !options.fixedDt.has_value();
    if (pendingReplay && options.dataDir.empty()) {
        // A replay starts from the recorded save, never from the player's own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "stagestrike-replay-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "stagestrike: cannot make a folder for the replay in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            exitCode = 1;
            return false;
        }
        options.dataDir = pattern;
    }
    std::string moved;
    // Old data is moved only when the default directory is in use, and before that directory is
    // created below. The message is kept in moved because the log file is not open yet.
    if (options.dataDir.empty()) {
        moved = UserDataDirectory::MoveOldData(
            UserDataDirectory::OldFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
            UserDataDirectory::Default());
    }
    dataDirectory = ResolveDataDirectory(options.dataDir);
    std::error_code error;
    std::filesystem::create_directories(dataDirectory, error);
    if (error) {
        std::fprintf(stderr, "stagestrike: cannot create the data directory %s: %s\n",
                     dataDirectory.c_str(), error.message().c_str());
        exitCode = 1;
        return false;
    }
    std::string lockError;
    // Taken before the log and the settings are opened, so a second instance stops here without
    // touching either. It ends with an exit code of its own.
    directoryLock = DataDirectoryLock::Acquire(dataDirectory, lockError);
    if (!directoryLock) {
        std::fprintf(stderr, "stagestrike: %s\n", lockError.c_str());
        exitCode = kExitDirectoryInUse;
        return false;
    }
    Log::OpenFile(dataDirectory + "/log.txt");
    if (!options.assetDir.empty()) {
        ResourceLoader::SetRoot(options.assetDir);
    }
    Log::Info("Stagestrike " + Version::Text() + " starting; assets in " + ResourceLoader::Root() +
              ", data in " + dataDirectory);
    if (!moved.empty()) {
        Log::Info("Application: " + moved);
    }
    settings = StoredSettings::Open(dataDirectory);
    stats.Milestone("settings_open");
    // Returning false here ends the run before a display opens. The exit code is left as it was,
    // since this is not a failure.
    if (options.dumpSettings) {
        DumpSettings(*settings);
        return false;
    }
    // Needs the open settings, and must come before the world is set up because it may change the
    // seed, the step and the frame limit that are read later.
    if (!StartRecordingOrReplay()) {
        exitCode = 2;
        return false;
    }
    if (!OpenDisplay()) {
        exitCode = 1;
        return false;
    }
    stats.Milestone("display_open");
    stats.KeepAllFrames(options.stats);
    world = std::make_unique<World>();
    world->SetSeen(DrawsFrames());
    world->Subsystem<SettingsStore>().Use(*settings);
    world->Subsystem<DeviceIdentity>().SetDataDirectory(dataDirectory);
    world->Subsystem<Display>().SetLogicalSize(options.renderWidth, options.renderHeight);
    // Seeded before the hooks and the start scene, so that random numbers they draw repeat from
    // run to run as well.
    if (options.seed) {
        world->Subsystem<Random>().Seed(*options.seed);
    }
    // At most one of the two exists, since StartRecordingOrReplay returns early for a replay.
    if (recorder) {
        recorder->Listen(world->Subsystem<Pointer>());
    } else if (replay) {
        replay->Drive(world->Subsystem<Pointer>());
    }
    // Without a window renderer stays null, and SaveScreenshot and RunFrames test for that.
    if (window) {
        renderer = &Renderer::Attach(*world);
        // Offscreen, only the frames that pictures are taken of need drawing.
        renderer->DrawOnlyForPictures(options.headless && !options.drawEveryFrame);
        renderer->TimePasses(options.stats);
    }
    DebugLines& debugLines = world->Subsystem<DebugLines>();
    debugLines.SetEnabled(options.debugDraw);
    debugLines.AddProvider([](DebugLines& lines) {
        PhysicsLines physics(lines);
        Physics::DrawColliders(physics);
    });
    // Hooks find the subsystems set up above but no scene yet. The first one to return false ends
    // the start.
    for (const StartupHook& hook : startupHooks) {
        if (!hook(*this)) {
            exitCode = 1;
            return false;
        }
    }
    // A scene option of "Arena" becomes "Scenes/Arena"; without one, the scene at index 0 is used.
    // The path can be empty, which is tested below before loading.
    const std::string startScene =
        options.scene.empty() ? SceneLoader::PathOfIndex(0) : "Scenes/" + options.scene;
    if (startScene.empty() || SceneLoader::Load(*world, startScene) == nullptr) {
        Log::Error("Application: the start scene could not be loaded; see the lines above");
        exitCode = 1;
        return false;
    }
    SavingNotice::Create(*world);
    stats.Milestone("start_scene_loaded");
    return true;
}

// Does nothing when neither was asked for. A pending replay comes first, and a record file is then
// not looked at. False means that the run must not start.
bool Application::StartRecordingOrReplay() {
    if (pendingReplay) {
        const RecordedRun::Header& header = pendingReplay->header;
        const std::vector<StoredSettings::Entry> present = settings->Entries();
        // An empty save is filled with the recorded device identifier and settings. A save that
        // already equals the recorded one is used as it is. Any other save is refused, because the
        // run would start from a different state.
        if (present.empty()) {
            DeviceIdentity::AdoptIdentifierIn(dataDirectory, header.device);
            for (const StoredSettings::Entry& entry : header.settings) {
                if (entry.isInt) {
                    settings->SetInt(entry.key, entry.intValue);
                } else {
                    settings->SetString(entry.key, entry.textValue);
                }
            }
        } else if (!SameEntries(present, header.settings)) {
            std::fprintf(stderr,
                         "stagestrike: %s holds another save than the recording started from; "
                         "replay into an empty --data-dir (or none)\n",
                         dataDirectory.c_str());
            return false;
        }
        // A differing build or differing assets only warn, and the replay goes ahead.
        if (header.build != RunDigest::OfBuild()) {
            Log::Error("replay: warning: recorded with build " + header.build + ", this is " +
                       RunDigest::OfBuild() + "; the run may differ");
        }
        if (header.assets != RunDigest::OfAssets(ResourceLoader::Root())) {
            Log::Error("replay: warning: recorded with other assets (" + header.assets +
                       "); the run may differ");
        }
        if (!pendingReplay->endFrame) {
            Log::Error("replay: warning: the recording stops at frame " +
                       std::to_string(pendingReplay->LastFrame()) +
                       " without its end line (the recorded run did not finish)");
        }
        const uint64_t last = pendingReplay->LastFrame();
        // A limit of 0 means no limit. For a recording that ends at frame 600, limits of 0 and 900
        // both become 600, while 300 stays and stops the replay early.
        if (options.frames == 0 || static_cast<uint64_t>(options.frames) > last) {
            options.frames = static_cast<int>(last);
        }
        // Watching a replay in a window shows it at the pace it was played.
        paced = !options.headless;
        // The recording is moved from here, and header refers into it, so everything read from
        // header has to come before this line.
        replay = std::make_unique<InputReplay>(std::move(*pendingReplay));
        pendingReplay.reset();
        Log::Info("replay: " + options.replayFile + " in " + dataDirectory);
        return true;
    }
    if (options.recordFile.empty()) {
        return true;
    }
    if (!options.fixedDt) {
        // A recorded run steps at a fixed rate so that its replay can step exactly the same.
        options.fixedDt = 1.0f / 60.0f;
    }
    // The seed is fixed here so that the header can store it; Prepare later seeds the world from
    // the same option.
    if (!options.seed) {
        options.seed = Random::kDefaultSeed;
    }
    // Filled before the world exists, so the settings stored in it are those the run starts from,
    // not those it changes.
    RecordedRun::Header header;
    header.version = Version::Text();
    header.build = RunDigest::OfBuild();
    header.assets = RunDigest::OfAssets(ResourceLoader::Root());
    header.device = DeviceIdentity::UniqueIdentifierIn(dataDirectory);
    header.seed = *options.seed;
    header.step = *options.fixedDt;
    header.args = RunArguments::Shaping(options.given);
    header.settings = settings->Entries();
    recorder = std::make_unique<InputRecorder>();
    std::string error;
    if (!recorder->Open(options.recordFile, header, error)) {
        std::fprintf(stderr, "stagestrike: %s\n", error.c_str());
        recorder.reset();
        return false;
    }
    return true;
}

void Application::ReportFocus(bool paused) {
    // Only a change is recorded, though the lifecycle is told at each call. PollEvents runs before
    // the world steps, so the change belongs to the next frame, hence frameCount + 1.
    if (paused != reportedPaused && recorder) {
        recorder->Focus(world->Time().frameCount + 1, paused);
    }
    reportedPaused = paused;
    world->Subsystem<AppLifecycle>().SetPaused(paused);
}

// Returns true when the key did something, which PollEvents uses to decide whether to record it. A
// replay sends its recorded keys through here too, so both take the same path.
bool Application::HandleKey(int keycode) {
    if (window == nullptr) {
        return false;  // keys come from a window
    }
    if (keycode == SDLK_ESCAPE || keycode == SDLK_AC_BACK) {
        world->Subsystem<BackKey>().Inject();
        return true;
    }
    if (keycode == SDLK_F11) {
        window->ToggleFullscreen();
        return true;
    }
    if (keycode == SDLK_F3) {
        ToggleStatsPanel();
        return true;
    }
    if (keycode == kDebugDrawKey) {
        DebugLines& lines = world->Subsystem<DebugLines>();
        lines.SetEnabled(!lines.Enabled());
        return true;
    }
    if (keycode == SDLK_F12) {
        // Milliseconds since the clock's epoch keep the names of successive pictures apart.
        const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        SaveScreenshot(dataDirectory + "/screenshot-" + std::to_string(stamp) + ".png");
        return true;
    }
    return false;
}

int Application::Run() {
    if (!Prepare()) {
        return exitCode;
    }
    RunFrames();
    return exitCode;
}

bool Application::DrawsFrames() const {
    // Headless alone gives false. Headless with a screenshot path, a shots folder or
    // drawEveryFrame gives true and opens an offscreen window.
    return !options.headless || options.drawEveryFrame || !options.screenshot.empty() ||
           !options.shotsDir.empty();
}

bool Application::OpenDisplay() {
    if (options.headless) {
        // No sound card either, whether or not anything is drawn, and so no music to decode.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioDevice::SetMusicHeard(false);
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
    // This local hides the member of the same name, which holds the stored game settings.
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
    return true;
}

bool Application::SaveScreenshot(const std::string& path) {
    return renderer != nullptr && renderer->SaveScreenshot(path);
}

void Application::SetBackground(bool value) {
    // Called for each window event, so the audio device is told only when the state really
    // changes.
    if (inBackground == value) {
        return;
    }
    inBackground = value;
    // Sent to the background (minimised, or another window in front), a phone game falls silent
    // and stands still.
    AudioDevice::SetPaused(inBackground);
}

// Empties the event queue and returns false once a quit was among the events. A quit does not cut
// the loop short; events queued behind it are still handled.
bool Application::PollEvents() {
    SDL_Event event;
    bool keepRunning = true;
    // In the background nothing is drawn or advanced: sleep until the window has news.
    bool waiting = inBackground && !options.headless;
    // In the background the first call sleeps for up to 250 ms. After one event waiting is false,
    // so the rest of the queue is drained without blocking. On a timeout the loop ends and
    // RunFrames comes round again.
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
                SetBackground(activity.Paused());
                break;
            case SDL_KEYDOWN:
                // A replay takes its keys from the recording.
                if (event.key.repeat != 0 || replay) {
                    break;
                }
                // HandleKey runs first, so the recording holds only keys that had an effect. They
                // are stored by name, which the replay turns back into a key code.
                if (HandleKey(event.key.keysym.sym) && recorder) {
                    recorder->Key(world->Time().frameCount + 1,
                                  SDL_GetKeyName(event.key.keysym.sym));
                }
                break;
            default: {
                if (window == nullptr) {
                    break;
                }
                // Size and letterbox are asked for at each event, so a resized window or a changed
                // display size counts at once.
                const glm::ivec2 size = window->Size();
                world->Subsystem<Pointer>().HandleEvent(
                    event, window->WindowLetterbox(world->Subsystem<Display>().Size()), size.x,
                    size.y);
                break;
            }
        }
    }
    // In a replay the focus changes come from the recording through BeforeFrame; the real window's
    // focus must not mix with them.
    if (!replay) {
        ReportFocus(activity.Paused());
    }
    return keepRunning;
}

void Application::RecordFrame(RunStats::Frame& sample, std::chrono::steady_clock::time_point start,
                              std::chrono::steady_clock::time_point stepEnd,
                              std::chrono::steady_clock::time_point end) {
    using Milliseconds = std::chrono::duration<float, std::milli>;
    // RunFrames sets drawn only when there is a renderer, so the pointer needs no test here.
    if (sample.drawn) {
        const Renderer::Stats& drawn = renderer->LastFrame();
        sample.renderCpuMs = drawn.cpuMilliseconds;
        sample.drawCalls = drawn.drawCalls;
        sample.triangles = drawn.triangles;
        sample.passMs = drawn.passMilliseconds;
        // One pass with a time above zero marks the whole frame as timed, which keeps frames
        // without timings apart from fast ones.
        for (float ms : sample.passMs) {
            sample.passTimed |= ms > 0.0f;
        }
        sample.presentMs = Milliseconds(end - stepEnd).count();
    }
    sample.frameMs = Milliseconds(end - start).count();
    // The step includes drawing, so that share is taken off. With a start at 0 ms, a step end at
    // 9, an end at 12 and 4 ms of drawing, the frame took 12 ms, presenting 3 and simulating 5.
    sample.simulateMs = Milliseconds(stepEnd - start).count() - sample.renderCpuMs;
    stats.AddFrame(sample);
    if (statsPanel && end >= panelShownUntil) {
        statsPanel->SetText(stats.RecentText());
        panelShownUntil = end + std::chrono::milliseconds(500);  // readable, not flickering
    }
    if (stats.FrameCount() == 1) {
        stats.Milestone("first_frame");
    }
    if (sample.drawn) {
        stats.Milestone("first_drawn_frame");
    }
}

void Application::ToggleStatsPanel() {
    if (statsPanel) {
        statsPanel.reset();
    } else {
        statsPanel = std::make_unique<StatsPanel>(*world);
        // A time at the clock's epoch has already passed, so the next frame fills the new panel at
        // once instead of after half a second.
        panelShownUntil = {};
    }
    if (renderer != nullptr) {
        // Closing the panel must not stop the pass timing that the stats option asked for.
        renderer->TimePasses(options.stats || statsPanel != nullptr);
    }
}

void Application::RetrySavingNowAndThen(std::chrono::steady_clock::time_point now) {
    // Changes that a full disk or another program's lock kept from the file are tried again
    // every few seconds, and not in every frame, so a stuck disk does not slow the game.
    constexpr std::chrono::seconds kRetryInterval{5};
    if (settings && settings->SavingPaused() && now - lastSavingRetry >= kRetryInterval) {
        // Set before the attempt, so that a failed one also waits the full interval.
        lastSavingRetry = now;
        settings->RetryPendingWrites();
    }
}

// Each frame handles events, feeds in the replay, steps the world, checks or records the result,
// presents, measures and then sleeps. Afterwards come the final screenshot, the end of the
// recording, the replay's verdict and the stats. Needs a Prepare that returned true, since it uses
// the world without testing it.
void Application::RunFrames() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    const Display& display = world->Subsystem<Display>();
    int resolutionGeneration = display.ResolutionGeneration();
    // The counter rises only at the end of a completed frame, so rounds spent in the background do
    // not use up the frame limit.
    for (int frame = 0; !quitRequested && (options.frames == 0 || frame < options.frames);) {
        if (!PollEvents()) {
            break;
        }
        if (inBackground) {
            last = Clock::now();  // no catching up after the pause
            // A window behind another is still seen when uncovered: show the frame it paused on.
            if (!activity.Minimised() && window != nullptr && renderer != nullptr) {
                window->Present(renderer->Output());
                window->ShowWaitingFrame();  // no next frame is drawn to show it in
            }
            continue;
        }
        // The generation number shows that the wanted resolution changed since the last look, so
        // the window is touched only then.
        if (display.ResolutionGeneration() != resolutionGeneration) {
            resolutionGeneration = display.ResolutionGeneration();
            if (window) {
                window->SetFullscreen(display.WantsFullscreen());
            }
        }
        const Clock::time_point frameStart = Clock::now();
        float dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            // Capped so that a stall does not become one huge step: 16 ms passes as 0.016, while 3
            // seconds becomes 0.1 and the game falls behind real time.
            dt = std::min(std::chrono::duration<float>(frameStart - last).count(), 0.1f);
        }
        last = frameStart;
        if (replay) {
            // Runs before the step with the number the step is about to reach, the same number
            // under which PollEvents and ReportFocus recorded the input.
            replay->BeforeFrame(
                world->Time().frameCount + 1,
                [this](const std::string& key) { HandleKey(SDL_GetKeyFromName(key.c_str())); },
                [this](bool paused) { ReportFocus(paused); });
        }
        world->Step(dt);
        // Both look at the world and settings at the same point, right after the step, so that
        // recorded and replayed frames can be compared.
        if (recorder) {
            recorder->AfterFrame(*world, *settings);
        } else if (replay) {
            replay->AfterFrame(*world, *settings);
        }
        if (Haptics* haptics = world->FindSubsystem<Haptics>()) {
            haptics->Update();
        }
        RetrySavingNowAndThen(frameStart);
        // Taken before presenting, so that waiting for the display does not count as simulation.
        const Clock::time_point stepEnd = Clock::now();
        RunStats::Frame sample;
        // A frame drawn only for a picture is not shown: nobody looks at the offscreen window.
        sample.drawn = renderer != nullptr && renderer->DrawnFrame() == world->Time().frameCount;
        const int target = world->Time().targetFrameRate;
        // A target of 60 gives about 16.7 ms. A target of 0 or less gives no budget, and the tests
        // on target below then skip the sleep.
        const auto budget = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(target > 0 ? 1.0 / target : 0.0));
        if (sample.drawn && (!options.headless || options.drawEveryFrame)) {
            window->Present(renderer->Output());
            // A frame held back for the next one to overlap is shown now if showing it fits in
            // what is left of this one: the next would only begin after the sleep.
            if (paced && target > 0) {
                const Clock::time_point now = Clock::now();
                if (heldFrames.ShowsNow(now, frameStart + budget)) {
                    window->ShowWaitingFrame();
                    // The time that showing took is passed on, and ShowsNow decides about later
                    // frames.
                    heldFrames.Shown(Clock::now() - now);
                } else {
                    heldFrames.Left();
                }
            }
        }
        // Taken before the sleep, so idle time is not part of the measured frame.
        const Clock::time_point frameEnd = Clock::now();
        RecordFrame(sample, frameStart, stepEnd, frameEnd);
        ++frame;
        if (paced && target > 0) {
            // The swap may already have waited for the display; sleep only what is left.
            std::this_thread::sleep_until(frameStart + budget);
        }
    }
    // The picture shows the last frame of the run. A failed save changes the exit code, but the
    // recording and the replay are still finished below.
    if (!options.screenshot.empty() && !SaveScreenshot(options.screenshot)) {
        exitCode = 1;
    }
    if (recorder) {
        recorder->Finish(*world, *settings);
    }
    if (replay) {
        std::string verdict;
        const bool matched = replay->Verdict(world->Time().frameCount,
                                             static_cast<uint64_t>(options.frames), verdict);
        Log::Info(verdict);
        // A mismatch sets 1 only where no other failure has set a code, so an earlier code
        // survives.
        if (!matched && exitCode == 0) {
            exitCode = 1;
        }
    }
    if (options.stats) {
        // Printed at the very end and flushed, so a program reading the output gets the summary
        // after the last frame.
        std::printf("%s\n", stats.SummaryJson(world->Time().unscaledTime).c_str());
        std::fflush(stdout);
    }
}
