/*
 * Pictures are taken in two steps: ScreenShown queues a file name and a due time, and Update, in
 * the render phase, saves what is due. An empty directory is the off switch, tested when a shot is
 * queued. Queued shots carry their full path, so a later change of directory does not move them.
 */
#include "ui/ScreenShots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/GameRun.h"
#include "platform/animation/UIScreenAnimation.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "ui/UILoading.h"

namespace {

// After the intro, so the picture shows the screen settled rather than sliding in.
constexpr float kSettleSeconds = 0.2f;

}  // namespace

// The option is read once, here; without a GameRun the directory stays empty until SetDirectory is
// called.
ScreenShots::ScreenShots(World& w) : world(w) {
    if (GameRun* run = world.FindSubsystem<GameRun>(); run != nullptr) {
        SetDirectory(run->GetOptions().shotsDir);
    }
    system = world.AddSystem(FramePhase::Render, [this] { Update(); });
}

ScreenShots::~ScreenShots() {
    world.RemoveSystem(system);
}

void ScreenShots::SetDirectory(std::string value) {
    directory = std::move(value);
    if (directory.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        Log::Error("ScreenShots: cannot create " + directory + ": " + error.message() +
                   "; no screen pictures will be written");
        // Clearing the name turns ScreenShown off, so a directory that cannot be made costs one
        // error rather than one per screen.
        directory.clear();
    }
}

void ScreenShots::ScreenShown(SceneObject& screen) {
    if (directory.empty()) {
        return;
    }
    float intro = 0.0f;
    if (auto* animation = screen.GetComponent<UIScreenAnimation>(); animation != nullptr) {
        intro = animation->Duration(UIScreenAnimation::Kind::Intro);
    }
    // The number is taken when the shot is queued, so a screen that goes before its picture leaves
    // a gap in the numbering. A screen shown at 10.0 with an intro of 0.5 is due at 10.7.
    char number[16];
    std::snprintf(number, sizeof number, "%03d", ++counter);
    pending.push_back({&screen, directory + "/" + number + "-" + screen.Name() + ".png",
                       world.Time().unscaledTime + intro + kSettleSeconds});
}

void ScreenShots::Update() {
    if (pending.empty()) {
        return;
    }
    // While the loading overlay covers the display, the screen behind it is not what shows.
    if (UILoading* loading = UILoading::Instance.Get();
        loading != nullptr && loading->UILoadingContainer &&
        loading->UILoadingContainer->ActiveInHierarchy()) {
        // The shots stay queued, and any that fell due meanwhile are taken on the first Update
        // after the overlay has gone.
        return;
    }
    Renderer* renderer = world.FindSubsystem<Renderer>();
    std::erase_if(pending, [&](const Pending& shot) {
        if (!shot.screen) {
            return true;  // replaced before it settled
        }
        if (world.Time().unscaledTime < shot.dueTime) {
            return false;
        }
        // The renderer has drawn this frame already when it was attached first.
        if (renderer != nullptr && renderer->SaveScreenshot(shot.file)) {
            written.push_back(shot.file);
        }
        // Removed whether or not the save worked: there is no second try, and only successful
        // files are listed in written.
        return true;
    });
}
