#pragma once

#include <string>
#include <vector>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "core/ManagerFixture.h"
#include "external/AdsManager.h"
#include "external/GameAnalyticsManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/resources/Template.h"
#include "platform/ui/Canvas.h"
#include "services/LanguageManager.h"
#include "services/SoundManager.h"
#include "services/VibrationsController.h"
#include "ui/UIManager.h"

// The managers a screen reads, made by hand on a fresh world, with a screen manager whose
// screens come from templates the test writes. The click sound is a copy of "ClickCopy" that
// lasts a minute, so every click of a test stays countable.
class ScreenFixture : public ManagerFixture {
protected:
    ScreenFixture() {
        store->SetString("SoundIndex", "1");
        store->SetString("MusicIndex", "1");
        store->SetString("VibrateActive", "Active");
        store->SetInt("MONEY", 1000);
        values.MONEY = 1000;
        values.CurrentLevelWinCoin = 50;

        assets.WriteWav("Sound/UI/Click", 60.0f);
        assets.Write("ClickCopy", ".json",
                     R"({"name": "ClickCopy", "components": [{"type": "AudioSource"}]})");
        sound.SoundPrefab.path = "ClickCopy";
        sound.soundLists.push_back({SoundManager::SoundID::Click, "Click", 1.0f, false});

        language.LevelText = "LEVEL";
        language.LevelCompletedText = "LEVEL COMPLETED";
        language.LevelFailedText = "LEVEL FAILED";
        language.NoThanksText = "NO THANKS";
        language.LoadingText = "LOADING";

        // Three levels that differ by name; their environment is an empty object.
        assets.Write("Env", ".json", R"({"name": "Environment"})");
        for (const char* name : {"First", "Second", "Third"}) {
            LevelManager::Level level;
            level.ElementName = name;
            level.LevelEnvrionmentPrefab.path = "Env";
            levels.levelControl.levels.push_back(level);
        }

        SceneObject& root = Create("UIManager");
        root.AddComponent<Canvas>();
        screensContainer = &Create("Screens", &root);
        popupsContainer = &Create("Popups", &root);
        SceneObject& staging = Create("Staging", &root);
        screens = &root.AddComponent<UIManager>();
        screens->UIPrefabCreateTransform = screensContainer;
        screens->UIPopupPrefabCreateTransform = popupsContainer;
        screens->UITempTransform = &staging;
        screens->canvasScaler = root.GetComponent<Canvas>();
    }

    // Adds a screen-list entry for a template the test writes under UIPrefabs/.
    void Screen(UIManager::UIPrefabNames number, const std::string& name, const std::string& json) {
        assets.Write("UIPrefabs/" + name, ".json", json);
        screens->UIPrefab.push_back({name, number, name});
    }

    // Screen-outro animations of the given length, as UIAnimations/<name>.
    void Outro(const std::string& name, float seconds) {
        assets.Write("UIAnimations/" + name, ".json",
                     R"({"outro": {"tweens": [{"path": ".", "property": "opacity", "to": 0,
                        "duration": )" +
                         std::to_string(seconds) + "}]}}");
    }

    int Clicks() const {
        int count = 0;
        for (SceneObject* object : world->Roots()) {
            count += object->Name() == "ClickCopy" && !object->IsBeingDestroyed() ? 1 : 0;
        }
        return count;
    }

    SceneObject* Shown() const { return screens->CurrentScreen(); }
    SceneObject* ShownPopup() const { return screens->CurrentPopup(); }
    std::string ShownName() const { return Shown() != nullptr ? Shown()->Name() : ""; }

    template <class T>
    T* ShownComponent() const {
        SceneObject* shown = Shown();
        return shown != nullptr ? shown->GetComponentInChildren<T>(true) : nullptr;
    }

    // Steps until the screen of that name is on display, at most the given seconds.
    bool WaitForScreen(const std::string& name, float seconds = 3.0f) {
        for (float waited = 0.0f; waited < seconds; waited += kFrameTime) {
            if (ShownName() == name && !screens->IsSwitching()) {
                return true;
            }
            Step();
        }
        return ShownName() == name;
    }

    AssetFolder assets;
    AppValueController& values = Add<AppValueController>("AppValueController");
    LanguageManager& language = Add<LanguageManager>("LanguageManager");
    SoundManager& sound = Add<SoundManager>("SoundManager");
    GameAnalyticsManager& analytics = Add<GameAnalyticsManager>("GameAnalyticsManager");
    AdsManager& ads = Add<AdsManager>("AdsManager");
    VibrationsController& vibrations = Add<VibrationsController>("VibrationsController");
    LevelManager& levels = Add<LevelManager>("LevelManager");
    GameManager& game = Add<GameManager>("GameManager");
    PlayerAimController& aim = Add<PlayerAimController>("PlayerAimController");
    UIManager* screens = nullptr;
    SceneObject* screensContainer = nullptr;
    SceneObject* popupsContainer = nullptr;
};
