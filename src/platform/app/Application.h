#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/HeldFramePolicy.h"
#include "platform/app/RecordingFormat.h"
#include "platform/app/RunStats.h"
#include "platform/app/WindowActivity.h"
#include "platform/storage/DataDirectoryLock.h"

class InputRecorder;
class InputReplay;
class Renderer;
class StatsPanel;
class StoredSettings;
class Window;
class World;

// Brings the game up from its options: data directory, log, stored settings, asset folder,
// random seed, the world with the start scene, and the frame loop. It knows nothing of the game
// it runs: the program's main hands over what the game needs done at start-up.
class Application {
public:
    // Runs once the world and the renderer exist, before the start scene loads, in order; false
    // ends the start-up with exit code 1.
    using StartupHook = std::function<bool(Application&)>;

    explicit Application(CommandLine options, std::vector<StartupHook> startupHooks = {});
    ~Application();

    // Runs until the frame budget is spent or something asks to quit; the process exit code.
    // A replay's verdict is its last line on stderr; a run that differed exits with 1.
    int Run();

    // Plays this recorded run's input instead of the live input (its options are already in
    // the command line, see ApplyRecordedOptions).
    void SetReplay(RecordedRun run);

    // The exit status of a launch on a data directory that another running game holds.
    static constexpr int kExitDirectoryInUse = 3;

    // Ends the loop after the current frame, with the given exit code.
    void RequestQuit(int exitCode = 0);

    const CommandLine& Options() const { return options; }
    const std::string& DataDirectory() const { return dataDirectory; }
    World& GetWorld() { return *world; }
    // The window and renderer (also headless, offscreen, when frames are drawn); null before
    // start-up, when nothing is drawn or when the display could not be opened.
    Window* GetWindow() { return window.get(); }
    Renderer* GetRenderer() { return renderer; }
    // Whether anything is drawn: always in a window; headless only when a picture is asked for
    // (--screenshot, --shots: then only the frames pictures are taken of) or every frame is.
    // Otherwise there is no GL context and no renderer at all.
    bool DrawsFrames() const;
    // Timings and counts of this run; the game marks its own start-up milestones here.
    RunStats& Stats() { return stats; }
    // Writes the last frame as a PNG at the logical resolution.
    bool SaveScreenshot(const std::string& path);

private:
    bool Prepare();
    bool OpenDisplay();
    void RunFrames();
    // Handles the window's events; false when the game should end.
    bool PollEvents();
    void SetBackground(bool value);
    // A key the game acts on; false for the others.
    bool HandleKey(int keycode);
    bool StartRecordingOrReplay();
    void ReportFocus(bool paused);
    // F3: the statistics panel on or off.
    void ToggleStatsPanel();
    void RecordFrame(RunStats::Frame& sample, std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::time_point stepEnd,
                     std::chrono::steady_clock::time_point end);
    void RetrySavingNowAndThen(std::chrono::steady_clock::time_point now);

    CommandLine options;
    std::vector<StartupHook> startupHooks;
    std::string dataDirectory;
    std::unique_ptr<DataDirectoryLock> directoryLock;  // held for the whole run
    std::unique_ptr<StoredSettings> settings;
    std::unique_ptr<Window> window;  // outlives the world: the renderer's GL objects need it
    std::unique_ptr<World> world;
    Renderer* renderer = nullptr;
    WindowActivity activity;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<InputReplay> replay;
    std::optional<RecordedRun> pendingReplay;
    bool paced = true;  // frames keep the target rate in real time
    HeldFramePolicy heldFrames;
    bool reportedPaused = false;
    RunStats stats;
    std::unique_ptr<StatsPanel> statsPanel;
    std::chrono::steady_clock::time_point panelShownUntil;  // when its text is due again
    std::chrono::steady_clock::time_point lastSavingRetry{};
    bool inBackground = false;  // minimised or without focus: no frames, no sound
    bool quitRequested = false;
    int exitCode = 0;
};

// The data directory: the option when given, else the user's per-game folder.
std::string ResolveDataDirectory(const std::string& option);

// For --replay: reads the recording and adds the options it was made with to the command line;
// false with a one-line reason (a bad file, or an option the recording decides).
bool ApplyRecordedOptions(CommandLine& options,
                          const std::vector<CommandLineOption>& programOptions, RecordedRun& run,
                          std::string& error);
