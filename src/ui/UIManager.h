#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

class Canvas;
class Image;

// Owns the 2D interface: one full screen at a time and, beside it, at most one popup, each
// requested by its number and loaded fresh from its template in "UIPrefabs". The new screen waits
// inactive in the staging container while the one on display plays its outro; then the old one
// is destroyed and the new one shown. Every switch and every close plays the click. A request
// that arrives while a switch of the same kind runs is dropped.
class UIManager : public Component {
public:
    STAGESTRIKE_COMPONENT(UIManager)

    enum class UIPrefabNames : int32_t {
        None = 0,
        MainMenu = 1,
        UIStore = 2,
        UIChestReward = 3,
        UILevelSuccess = 4,
        UILevelFail = 5,
        UIPopupSettings = 6,
        UIGameplay = 7,
        UIPopupPause = 8,  // Back during play
    };

    enum class ColorPalette : int32_t {
        DarkBlue = 0,
        Green,
        Grey,
        Pink,
        White,
        LightBlue,
        Black,
        Red,
        GreyBlue,
        Orange,
        Yellow,
        Blue,
        GreyLight,
        GreyLightEkstra,
    };

    // One entry of the screen list.
    struct UIPrefabs {
        std::string name;  // a label; not read
        UIManager::UIPrefabNames UIPrefabNames = UIManager::UIPrefabNames::None;
        std::string UIResourcesName;  // template name inside UIResourcesFolderName

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, name);
            STAGESTRIKE_FIELD(v, UIPrefabNames);
            STAGESTRIKE_FIELD(v, UIResourcesName);
        }
    };

    struct GUIController {
        struct UIColorList {
            std::string Name;
            ColorPalette SetColorPalette = ColorPalette::DarkBlue;
            glm::vec4 color{1.0f};  // red, green, blue, alpha, 0 to 1

            void Fields(FieldVisitor& v) {
                STAGESTRIKE_FIELD(v, Name);
                STAGESTRIKE_FIELD(v, SetColorPalette);
                STAGESTRIKE_FIELD(v, color);
            }
        };
        std::vector<UIColorList> uIColorLists;

        void Fields(FieldVisitor& v) { STAGESTRIKE_FIELD(v, uIColorLists); }
    };

    static ObjectRef<UIManager> Instance;

    std::vector<UIPrefabs> UIPrefab;
    ObjectRef<SceneObject> UIPrefabCreateTransform;       // holds the screen on display
    ObjectRef<SceneObject> UIPopupPrefabCreateTransform;  // holds the popup on display
    ObjectRef<SceneObject> UITempTransform;  // a new screen waits here while the old one leaves
    ObjectRef<Canvas> canvasScaler;          // scales the 2D interface to the display
    GUIController gUIController;
    std::string UIResourcesFolderName = "UIPrefabs";

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Requests a screen by its UIPrefabNames number; dropped while a switch is under way.
    void UICreatePrefabs(int _indexPrefab);
    // Requests a popup likewise; popups and screens switch independently.
    void UIPopupCreatePrefabs(int _indexPrefab);
    // The screen on display plays its outro; ends after the longest one; the screen stays.
    TimedRoutine UIDestroyPrefabTransformAnimation();
    // The popup on display plays its outro and is then removed.
    TimedRoutine UIPopupDestroyPrefabTransformAnimation();
    // Click, then the screen on display goes at once.
    void UIDestroyPrefabTransform();
    // Click, then the popup on display goes at once (the click also when none is open).
    void UIPopupDestroyPrefabTransform();
    // Click; confirmation popups are not used, so nothing is made.
    SceneObject* PopupConfirmCreate();
    // The interface scales with the display's height where the display is at least as wide as
    // the layout's 9:16, with its width on narrower displays, so every screen fits whole.
    void CheckTabletMode();
    // Colours the images with the palette's colour for the slot; the last matching entry wins.
    void SetColorPalette(ColorPalette colorPalette, const std::vector<Image*>& ImageList);

    bool IsSwitching() const { return UIAnimationActive; }
    bool IsPopupSwitching() const { return UIPopupAnimationActive; }
    // The screen and the popup on display (the first child of each container), or null.
    SceneObject* CurrentScreen() const;
    SceneObject* CurrentPopup() const;
    // When the screen or popup on display was shown, in real seconds of the world.
    double ScreenShownAt() const { return screenShownAt; }
    double PopupShownAt() const { return popupShownAt; }

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    TimedRoutine UICreatePrefabsAnimation(int _index);
    TimedRoutine UIPopupCreatePrefabsAnimation(int _index);
    // Loads and stages every entry of the number; ends with the last one made, or empty.
    TimedRoutine StageScreen(int index, ObjectRef<SceneObject>& staged, bool& failed);
    // Starts the outro of every child of the container; the longest one, in seconds.
    float StartOutros(SceneObject* container);
    void Show(SceneObject& screen, SceneObject* container);

    bool UIAnimationActive = false;
    bool UIPopupAnimationActive = false;
    double screenShownAt = 0.0;
    double popupShownAt = 0.0;
};

STAGESTRIKE_ENUM_NAMES(UIManager::UIPrefabNames, "None", "MainMenu", "UIStore", "UIChestReward",
                       "UILevelSuccess", "UILevelFail", "UIPopupSettings", "UIGameplay",
                       "UIPopupPause");
STAGESTRIKE_ENUM_NAMES(UIManager::ColorPalette, "DarkBlue", "Green", "Grey", "Pink", "White",
                       "LightBlue", "Black", "Red", "GreyBlue", "Orange", "Yellow", "Blue",
                       "GreyLight", "GreyLightEkstra");
