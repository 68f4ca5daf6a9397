/*
 * Update runs once per frame before the tick and takes the first step that applies: release the
 * last press, idle on the menu once the level budget is spent, or press where
 * ScreenTapTargets::Find points. A press and its release therefore fall in separate runs, with
 * holding and heldAt carrying the press between them. Results are counted before the budget is
 * checked, so the check sees a result screen in the frame it is first found.
 */
#include "ui/ScreenAutoplay.h"

#include <string>

#include "core/GameRun.h"
#include "platform/base/Log.h"
#include "platform/input/Pointer.h"
#include "platform/scene/SceneObject.h"
#include "ui/ScreenTapTargets.h"
#include "ui/UILevelFailed.h"
#include "ui/UILevelSuccess.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"

namespace {

// A player does not tap twice within this (real seconds), and the menu after the last level
// stays this long so its picture is taken.
constexpr double kTapInterval = 0.5;
constexpr double kLastMenuSeconds = 1.5;

}  // namespace

ScreenAutoplay::ScreenAutoplay(World& w) : world(w) {}

ScreenAutoplay::~ScreenAutoplay() {
    if (system != 0) {
        world.RemoveSystem(system);
    }
}

// A second call replaces the settings but keeps the registered system, so Update is not run twice
// in a frame.
void ScreenAutoplay::Start(const Settings& value) {
    settings = value;
    if (system == 0) {
        system = world.AddSystem(FramePhase::BeforeTick, [this] { Update(); });
    }
}

void ScreenAutoplay::CountResults() {
    UIManager* screens = UIManager::Instance.Get();
    SceneObject* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    // A result screen stays up for many frames; remembering it makes it count once.
    if (screen == nullptr || screen == lastResult.Get()) {
        return;
    }
    if (screen->GetComponent<UILevelSuccess>() != nullptr ||
        screen->GetComponent<UILevelFailed>() != nullptr) {
        lastResult = screen;
        ++levelsEnded;
        Log::Info("ScreenAutoplay: level " + std::to_string(levelsEnded) + " ended on " +
                  screen->Name());
    }
}

void ScreenAutoplay::Update() {
    const double now = world.Time().unscaledTime;
    // The release goes to the position that was pressed, even if the widget there has moved or
    // gone since.
    if (holding) {
        world.Subsystem<Pointer>().InjectUp(heldAt);
        holding = false;
        return;
    }
    CountResults();
    UIManager* screens = UIManager::Instance.Get();
    SceneObject* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    const bool onMenu = screen != nullptr && screen->GetComponent<UIMainMenu>() != nullptr &&
                        !screens->IsSwitching();
    // With a budget of 3, the third result screen brings the count to 3, but tapping goes on until
    // the main menu is back and no switch is under way. A budget of 0 never ends here.
    if (settings.levels > 0 && levelsEnded >= settings.levels && onMenu) {
        if (!done) {
            done = true;
            doneAt = now;
            Log::Info("ScreenAutoplay: " + std::to_string(levelsEnded) +
                      " levels played; back on the main menu");
        }
        if (settings.quitWhenDone && now - doneAt >= kLastMenuSeconds) {
            if (GameRun* run = world.FindSubsystem<GameRun>(); run != nullptr) {
                run->RequestQuit(0);
            }
        }
        return;
    }
    if (now < nextTapAt) {
        return;
    }
    ScreenTapTargets::Options options;
    options.takeRewards = settings.takeRewards;
    std::optional<ScreenTapTargets::Target> target = ScreenTapTargets::Find(world, options);
    if (!target) {
        return;
    }
    // Noted before the press, so the next Find on this screen passes over the reward button and
    // offers the way out.
    if (target->what == "ShowAdReward" && screen != nullptr) {
        ScreenTapTargets::NoteRewardTried(*screen);
    }
    world.Subsystem<Pointer>().InjectDown(target->position);
    holding = true;
    heldAt = target->position;
    nextTapAt = now + kTapInterval;
    ++taps;
}
