#pragma once

#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

// Brings the game up. It sits in the start scene beside the fixed objects; when it first runs
// it creates every manager from its template in a fixed order, applies the first-run defaults,
// loads the stored balance and display size, fixes the frame rate, and then starts the level's
// set-up, the main menu and the timed hiding of the loading overlay, all in that same frame.
class AppStartActivityManager : public Component {
public:
    STAGESTRIKE_COMPONENT(AppStartActivityManager)

    static ObjectRef<AppStartActivityManager> Instance;

    // One template per manager. CreateManagers makes them in an order of its own, not this one.
    AssetRef<Template> AppValueControllerPrefab;
    AssetRef<Template> LanguageManagerPrefab;
    AssetRef<Template> UILoadingCanvasPrefab;
    AssetRef<Template> SoundManagerPrefab;
    AssetRef<Template> AutoQualityManagerPrefab;
    AssetRef<Template> AdsManagerPrefab;
    AssetRef<Template> GameAnalyticsManager;
    AssetRef<Template> UIManagerPrefab;
    AssetRef<Template> FacebookManager;
    AssetRef<Template> VibrationsControllerPrefab;
    AssetRef<Template> VFXManagerPrefab;
    AssetRef<Template> LevelManagerPrefab;

    void Fields(FieldVisitor& v) override;

    void FirstRunApp();
    TimedRoutine LoadApp();
    void UIStart();

    // Whether the last start created all twelve managers.
    bool ChainComplete() const { return chainComplete; }

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    bool CreateManagers();

    bool chainComplete = false;
};
