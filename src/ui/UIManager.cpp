/*
 * Switches screens and popups, each kind in its own container and with its own busy flag, so one
 * can change while the other does. A switch loads the new template into a holding place, plays the
 * outro of what is on display, then moves the new object in and activates it. The old one stays up
 * while the load runs, so a slow or failed load does not leave the display empty. The create
 * routines clear their flag on both exits, and later requests depend on that.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <memory>

#include "core/GameRun.h"
#include "core/ManagerInstance.h"
#include "platform/animation/UIScreenAnimation.h"
#include "platform/render/Display.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "services/SoundManager.h"
#include "ui/BackNavigation.h"
#include "ui/ScreenAutoplay.h"
#include "ui/ScreenShots.h"

ObjectRef<UIManager> UIManager::Instance;

namespace {

// Played by the removal methods, not by button handlers, so a switch is heard when the old screen
// starts to leave, after the new one has loaded.
void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance.Get(); sound != nullptr) {
        sound->CreateSoundPrefab(SoundManager::SoundID::Click);
    }
}

}  // namespace

void UIManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, UIPrefab);
    STAGESTRIKE_FIELD(v, UIPrefabCreateTransform);
    STAGESTRIKE_FIELD(v, UIPopupPrefabCreateTransform);
    STAGESTRIKE_FIELD(v, UITempTransform);
    STAGESTRIKE_FIELD(v, canvasScaler);
    STAGESTRIKE_FIELD(v, gUIController);
    STAGESTRIKE_FIELD(v, UIResourcesFolderName);
}

void UIManager::Operations(OperationList& ops) {
    ops.AddInt("UICreatePrefabs", [this](int index) { UICreatePrefabs(index); });
    ops.AddInt("UIPopupCreatePrefabs", [this](int index) { UIPopupCreatePrefabs(index); });
    ops.Add("UIDestroyPrefabTransform", [this] { UIDestroyPrefabTransform(); });
    ops.Add("UIPopupDestroyPrefabTransform", [this] { UIPopupDestroyPrefabTransform(); });
    ops.Add("PopupConfirmCreate", [this] { PopupConfirmCreate(); });
    ops.Add("CheckTabletMode", [this] { CheckTabletMode(); });
}

void UIManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void UIManager::OnFirstRun() {
    // A duplicate that did not become Instance skips the set-up, so the canvas is not scaled and
    // the bot is not started a second time.
    if (Instance.Get() != this) {
        return;
    }
    CheckTabletMode();
    GetWorld().Subsystem<BackNavigation>();
    // The bot taps through the screens only when the game runs for it.
    const GameRun* run = GetWorld().FindSubsystem<GameRun>();
    if (run != nullptr && run->GetOptions().autoplay) {
        ScreenAutoplay::Settings settings;
        settings.takeRewards = run->GetOptions().autoplayRewards;
        settings.levels = run->GetOptions().levels;
        GetWorld().Subsystem<ScreenAutoplay>().Start(settings);
    }
}

void UIManager::UICreatePrefabs(int _indexPrefab) {
    // A request made while a switch is running is dropped, not queued. The flag stays up until the
    // routine clears it.
    if (!UIAnimationActive) {
        StartRoutine(UICreatePrefabsAnimation(_indexPrefab));
    }
    UIAnimationActive = true;
}

void UIManager::UIPopupCreatePrefabs(int _indexPrefab) {
    // Uses a flag of its own, so a popup can open while a screen is still changing.
    if (!UIPopupAnimationActive) {
        StartRoutine(UIPopupCreatePrefabsAnimation(_indexPrefab));
    }
    UIPopupAnimationActive = true;
}

// Loads the template for an index and leaves the new object, inactive, in staged. The results come
// back through references, so they must outlive the routine: both callers keep them as locals and
// await it.
TimedRoutine UIManager::StageScreen(int index, ObjectRef<SceneObject>& staged, bool& failed) {
    // Iterates over a copy because the loop body waits for frames, and a change to UIPrefab in
    // that time would invalidate the iteration.
    for (const UIPrefabs& entry : std::vector<UIPrefabs>(UIPrefab)) {
        if (static_cast<int>(entry.UIPrefabNames) != index) {
            continue;
        }
        auto request = ResourceLoader::LoadAsync<Template>(
            GetWorld(), UIResourcesFolderName + "/" + entry.UIResourcesName);
        while (!request->IsDone()) {
            co_await Wait::NextFrame();
        }
        SceneObject* created = nullptr;
        if (request->asset) {
            created = request->asset->Instantiate(GetWorld(), UITempTransform.Get());
        }
        // A failed entry does not end the search, since a later entry with the same index may
        // still succeed. That is why callers test the flag together with an empty result.
        if (created == nullptr) {
            failed = true;
            continue;
        }
        // Kept inactive so it stays hidden while the old screen plays its outro. Show activates
        // it.
        created->SetActive(false);
        staged = created;
    }
}

TimedRoutine UIManager::UICreatePrefabsAnimation(int _index) {
    ObjectRef<SceneObject> newScreen;
    bool loadFailed = false;
    co_await StageScreen(_index, newScreen, loadFailed);
    if (loadFailed && !newScreen) {
        // The loader has said what is wrong. Keep the screen on display and take requests
        // again, instead of blocking every later switch.
        UIAnimationActive = false;
        co_return;
    }
    // This plays the outro and removes nothing. The old screen is destroyed in Show, in the same
    // step that brings in the new one, so the container is not left empty in between.
    co_await UIDestroyPrefabTransformAnimation();
    ResourceLoader::ReleaseUnused();
    if (SceneObject* screen = newScreen.Get(); screen != nullptr) {
        Show(*screen, UIPrefabCreateTransform.Get());
        // Taken from the unscaled clock, so slowing or pausing game time does not distort the time
        // since the screen appeared.
        screenShownAt = GetWorld().Time().unscaledTime;
    }
    // Lowered once the new screen is in place, so the next switch finds it in the container and
    // can play its outro.
    UIAnimationActive = false;
    co_await Wait::NextFrame();
}

TimedRoutine UIManager::UIPopupCreatePrefabsAnimation(int _index) {
    ObjectRef<SceneObject> newPopup;
    bool loadFailed = false;
    co_await StageScreen(_index, newPopup, loadFailed);
    // An index that matches no entry is not a failure: nothing is staged, the open popup is still
    // closed below, and no new one appears.
    if (loadFailed && !newPopup) {
        UIPopupAnimationActive = false;
        co_return;
    }
    co_await UIPopupDestroyPrefabTransformAnimation();
    ResourceLoader::ReleaseUnused();
    if (SceneObject* popup = newPopup.Get(); popup != nullptr) {
        Show(*popup, UIPopupPrefabCreateTransform.Get());
        popupShownAt = GetWorld().Time().unscaledTime;
    }
    UIPopupAnimationActive = false;
    co_await Wait::NextFrame();
}

void UIManager::Show(SceneObject& screen, SceneObject* container) {
    if (container != nullptr) {
        // Iterates over a copy of the child list, which destroying or moving children may change.
        for (SceneObject* old : std::vector<SceneObject*>(container->Children())) {
            GetWorld().Destroy(old);
        }
    }
    screen.SetParent(container, true);
    // Activated after the move, so the screen becomes active under its final parent and not in the
    // holding place.
    screen.SetActive(true);
    GetWorld().Subsystem<ScreenShots>().ScreenShown(screen);
}

// Starts the outros of the container's children together and returns the longest duration. Outros
// of 0.25 and 0.4 seconds give a wait of 0.4. A missing container, or children without an
// animation, give 0.
float UIManager::StartOutros(SceneObject* container) {
    float wait = 0.0f;
    if (container == nullptr) {
        return wait;
    }
    for (SceneObject* child : std::vector<SceneObject*>(container->Children())) {
        if (auto* animation = child->GetComponent<UIScreenAnimation>(); animation != nullptr) {
            animation->Play(UIScreenAnimation::Kind::Outro);
            wait = std::max(wait, animation->Duration(UIScreenAnimation::Kind::Outro));
        }
    }
    return wait;
}

TimedRoutine UIManager::UIDestroyPrefabTransformAnimation() {
    PlayClick();
    const float wait = StartOutros(UIPrefabCreateTransform.Get());
    co_await Wait::Seconds(wait);
}

TimedRoutine UIManager::UIPopupDestroyPrefabTransformAnimation() {
    PlayClick();
    const float wait = StartOutros(UIPopupPrefabCreateTransform.Get());
    co_await Wait::Seconds(wait);
    // The container is looked up after the wait, since it may have gone during it. Unlike the
    // screen version, this routine destroys the old popups itself, which is what lets a switch
    // with nothing staged still close them.
    if (SceneObject* container = UIPopupPrefabCreateTransform.Get(); container != nullptr) {
        for (SceneObject* old : std::vector<SceneObject*>(container->Children())) {
            GetWorld().Destroy(old);
        }
    }
    // One frame passes between the removal and the next popup, so the two are not put up in the
    // same step.
    co_await Wait::NextFrame();
}

// Removes the screen at once, without an outro, and leaves the busy flag alone. A switch already
// under way goes on and still shows its screen.
void UIManager::UIDestroyPrefabTransform() {
    PlayClick();
    if (SceneObject* container = UIPrefabCreateTransform.Get(); container != nullptr) {
        for (SceneObject* old : std::vector<SceneObject*>(container->Children())) {
            GetWorld().Destroy(old);
        }
    }
}

// The immediate counterpart for popups: no outro, and a popup that is still loading will appear
// afterwards.
void UIManager::UIPopupDestroyPrefabTransform() {
    PlayClick();
    if (SceneObject* container = UIPopupPrefabCreateTransform.Get(); container != nullptr) {
        for (SceneObject* old : std::vector<SceneObject*>(container->Children())) {
            GetWorld().Destroy(old);
        }
    }
}

SceneObject* UIManager::PopupConfirmCreate() {
    PlayClick();
    return nullptr;
}

void UIManager::CheckTabletMode() {
    Canvas* canvas = canvasScaler.Get();
    if (canvas == nullptr) {
        return;
    }
    // The screens are laid out for a 9:16 portrait canvas. A display at least that wide (a
    // tablet, or exactly 9:16) scales them with its height; a narrower one (most phones of
    // today are 9:19.5 or 9:20) with its width, or the height would push the sides of every
    // screen, and the buttons on them, off the display.
    const Display& display = GetWorld().Subsystem<Display>();
    const glm::vec2 reference = canvas->referenceResolution;
    // Compares the two aspect ratios by cross-multiplying, which needs no division. With a 1080 by
    // 1920 reference, a 1536 by 2048 display gives 2949120 against 2211840 and matches height. A
    // 1080 by 2400 display gives 2073600 against 2592000 and matches width.
    const bool atLeastAsWide = static_cast<float>(display.Width()) * reference.y >=
                               static_cast<float>(display.Height()) * reference.x;
    canvas->SetMatchWidthOrHeight(atLeastAsWide ? 1.0f : 0.0f);
}

void UIManager::SetColorPalette(ColorPalette colorPalette, const std::vector<Image*>& ImageList) {
    // The search goes on after a match, so if two entries share a palette the later colour stays.
    // A palette without an entry leaves the images unchanged.
    for (const GUIController::UIColorList& entry : gUIController.uIColorLists) {
        if (entry.SetColorPalette != colorPalette) {
            continue;
        }
        for (Image* image : ImageList) {
            if (image != nullptr) {
                image->SetColor(entry.color);
            }
        }
    }
}

namespace {

// The first child that is not on its way out: the one a switch has just shown.
SceneObject* LiveChild(SceneObject* container) {
    if (container == nullptr) {
        return nullptr;
    }
    for (SceneObject* child : container->Children()) {
        // A destroyed object can stay in the child list for a while. Just after a switch the old
        // screen may still come first, and returning it would report the wrong one.
        if (!child->IsBeingDestroyed()) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

SceneObject* UIManager::CurrentScreen() const {
    // While a switch is loading or playing the outro this is still the old screen, because the new
    // one waits under UITempTransform. An empty container gives null.
    return LiveChild(UIPrefabCreateTransform.Get());
}

SceneObject* UIManager::CurrentPopup() const {
    // Null means that no popup is open, and a popup that is still loading does not count yet.
    return LiveChild(UIPopupPrefabCreateTransform.Get());
}
