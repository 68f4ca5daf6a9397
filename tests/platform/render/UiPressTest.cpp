/*
 * Feeds pointer presses into a world and checks who takes them. An injected press or release is
 * handled in the next Step: the topmost element that accepts it takes the press, and a button runs
 * its onClick actions once it is released over itself. An action names a target object, a
 * component on it and one of that component's operations. PressRecorder offers such operations and
 * also hears the presses that no control takes, so its list shows where each press went.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Pointer.h"
#include "platform/render/Display.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Template.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerPressReceiver.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/WorldFixture.h"

// A screen component as the game writes them: operations for buttons, and the presses that
// land on the screen and nothing else takes.
class PressRecorder : public Component, public PointerPressReceiver {
public:
    STAGESTRIKE_COMPONENT(PressRecorder)
    std::vector<std::string> heard;
    void Operations(OperationList& ops) override {
        // The names given here are what an action's operation has to match. The action holds its
        // argument as text and the operation receives it as a number, so "7" is heard as "UIChange
        // 7".
        ops.AddInt("UIChange",
                   [this](int index) { heard.push_back("UIChange " + std::to_string(index)); });
        ops.Add("Store", [this] { heard.push_back("Store"); });
    }
    // Each call adds an entry, so a press that reached both a button and the background would show
    // up as one entry too many.
    void OnPointerDown(const PointerPress&) override { heard.push_back("background"); }
};

// Removes its screen when told, as a screen's close button does.
class Closer : public Component {
public:
    STAGESTRIKE_COMPONENT(Closer)
    void Operations(OperationList& ops) override {
        // Destroys the object this component sits on and with it the children, among them the very
        // button whose click is running.
        ops.Add("Close", [this] { GetWorld().Destroy(&Object()); });
    }
};

namespace {

// A full-screen menu with a background image, a button in the middle and a second button
// near the top. Canvas units equal logical pixels here.
class UiPressTest : public WorldFixture {
protected:
    void SetUp() override {
        // The program's registry outlives a single test, so this runs again for each one;
        // registering the same type twice is accepted.
        ComponentRegistry::Program().Register<PressRecorder>();
        SceneObject& canvas = Create("Canvas");
        canvas.AddComponent<Canvas>();
        menu = &Create("Menu", &canvas);
        Stretch(*menu);
        menu->AddComponent<Image>().color = {0, 0, 0, 0};  // invisible, still takes presses
        recorder = &menu->AddComponent<PressRecorder>();
        // The menu and the recorder must exist by now, since MakeButton uses the menu as both
        // parent and target. The order of the two buttons matters as well, because the later
        // sibling lies on top.
        play = &MakeButton("Play", {540, 960}, "UIChange", UiAction::ArgumentType::Int, "7");
        store = &MakeButton("Store", {540, 1600}, "Store", UiAction::ArgumentType::None, "");
    }

    // Anchors in opposite corners and no extra size make the object exactly as large as its
    // parent.
    static void Stretch(SceneObject& object) {
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
    }
    Button& MakeButton(const char* name, glm::vec2 centre, const char* operation,
                       UiAction::ArgumentType type, const char* argument) {
        SceneObject& object = Create(name, menu);
        auto& rect = object.AddComponent<RectTransform>();
        // Both anchors sit in the menu's lower left corner, so the local position is measured from
        // there and matches the coordinates used for taps.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.sizeDelta = {300, 120};
        object.SetLocalPosition({centre.x, centre.y, 0});
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        UiAction action;
        action.target = menu;
        action.component = "PressRecorder";
        action.operation = operation;
        action.argumentType = type;
        action.argument = argument;
        button.onClick.push_back(action);
        return button;
    }
    // Press and release each get a step of their own, so there is a frame in which the button is
    // held before the click.
    void Tap(glm::vec2 at) {
        Input().InjectDown(at);
        Step();
        Input().InjectUp(at);
        Step();
    }

    SceneObject* menu = nullptr;
    PressRecorder* recorder = nullptr;
    Button* play = nullptr;
    Button* store = nullptr;
};

TEST_F(UiPressTest, APressOnAButtonReachesTheButtonOnly) {
    Tap({540, 960});
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"UIChange 7"});
    // The question is asked after the release has been handled, and the answer must still hold.
    EXPECT_TRUE(UiSystem::PressIsOnUi(*world));
}

// Whether a press belongs to the interface is a question for the world it was made in: a game
// made later, with its own interface and no press on it, neither hides the press nor sees it.
TEST_F(UiPressTest, APressOnTheInterfaceIsOnlyInItsOwnWorld) {
    Input().InjectDown({540, 960});
    Step();
    World other;
    other.CreateObject("Canvas").AddComponent<Canvas>();
    // The other world steps last, so anything the two shared about the press would be overwritten
    // here.
    other.Step(kFrameTime);
    EXPECT_TRUE(UiSystem::PressIsOnUi(*world));
    EXPECT_FALSE(UiSystem::PressIsOnUi(other));
    other.Subsystem<Pointer>().InjectDown({540, 960});
    other.Step(kFrameTime);
    EXPECT_FALSE(UiSystem::PressIsOnUi(other)) << "an empty canvas takes no press";
    EXPECT_TRUE(UiSystem::PressIsOnUi(*world));
    // This world has no canvas and is never stepped, and the question still needs an answer.
    World empty;
    EXPECT_FALSE(UiSystem::PressIsOnUi(empty)) << "no interface at all";
}

TEST_F(UiPressTest, APressOnTheBackgroundGoesToTheScreensReceiver) {
    // Both buttons are centred around x = 540 and 300 wide, so this point meets only the menu's
    // transparent image.
    Tap({100, 100});
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"background"});
}

TEST_F(UiPressTest, TheButtonLooksPressedWhileHeldAndClicksOnlyWhenReleasedOverIt) {
    Input().InjectDown({540, 960});
    Step();
    EXPECT_TRUE(play->IsPressed());
    EXPECT_TRUE(recorder->heard.empty());  // the click comes with the release
    // 560 units below the button's centre, far outside its height of 120. The press went to the
    // button when it began, so letting go over the background must not be heard there either.
    Input().InjectMove({540, 400});
    Input().InjectUp({540, 400});
    Step();
    EXPECT_FALSE(play->IsPressed());
    EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(UiPressTest, ABlockingImageStopsPressesToEverythingBelow) {
    // Created after the buttons, so it lies above them and above the menu's own image. Both taps
    // must vanish, with neither a click nor a "background" entry.
    SceneObject& blocker = Create("BlockImage", menu);
    Stretch(blocker);
    Image& image = blocker.AddComponent<Image>();
    image.color = {0, 0, 0, 0.5f};
    image.blocksPresses = true;
    Tap({540, 960});
    Tap({100, 100});
    EXPECT_TRUE(recorder->heard.empty());
    blocker.SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"UIChange 7"});
}

// One setting of the three switches and what the recorder must hear. An empty list means that the
// press was taken but led to nothing.
struct GateCase {
    const char* what;
    bool buttonInteractable;
    bool groupInteractable;
    bool groupBlocksRaycasts;
    std::vector<std::string> heard;
};

TEST_F(UiPressTest, InteractableFlagsAndCanvasGroupsGateTheClick) {
    const GateCase cases[] = {
        {"all on", true, true, true, {"UIChange 7"}},
        // Not interactable: the button still takes the press, so it does not fall through.
        {"button off", false, true, true, {}},
        {"group not interactable", true, false, true, {}},
        // A group that lets presses through: the press reaches what lies below.
        {"group passes presses", true, true, false, {"background"}},
    };
    for (const GateCase& c : cases) {
        // The cases share one recorder and one button, so the list is emptied and all three
        // switches are set anew each time.
        recorder->heard.clear();
        SceneObject& button = play->Object();
        CanvasGroup* group = button.GetComponent<CanvasGroup>();
        // Only the first case adds the group; later ones find it and reuse it.
        if (group == nullptr) {
            group = &button.AddComponent<CanvasGroup>();
        }
        play->SetInteractable(c.buttonInteractable);
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocksRaycasts;
        Tap({540, 960});
        EXPECT_EQ(recorder->heard, c.heard) << c.what;
    }
}

// SetUp creates play first and store second. With both at the same place, one entry proves that
// the covered button got nothing.
TEST_F(UiPressTest, ALaterSiblingCoversAnEarlierOne) {
    // The store button moved on top of the play button: it, being later, takes the press.
    store->Object().SetLocalPosition({540, 960, 0});
    Tap({540, 960});
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"Store"});
}

TEST_F(UiPressTest, AClickThatRemovesItsOwnScreenIsSafe) {
    menu->AddComponent<Closer>();
    UiAction close;
    close.target = menu;
    close.component = "Closer";
    close.operation = "Close";
    // Goes in front of the "UIChange" action, so one more action aimed at the destroyed menu is
    // still waiting when the screen goes.
    play->onClick.insert(play->onClick.begin(), close);
    Tap({540, 960});
    // Another frame after the click, so that a lasting reference to the removed button or menu
    // would be used here.
    Step();
    EXPECT_EQ(world->FindObject("Menu"), nullptr);
}

TEST_F(UiPressTest, AClickWithAMissingTargetIsAnErrorLine) {
    // The target itself exists; only the component name finds nothing on it. The button still
    // takes the press, so "background" must not be heard either.
    play->onClick[0].component = "NoSuchComponent";
    Tap({540, 960});
    EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(UiPressTest, ASliderFollowsThePressAndTheDrag) {
    SceneObject& bar = Create("Volume", menu);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    // With the pivot on its left edge the bar covers x from 100 to 500 and y from 270 to 330.
    rect.pivot = {0, 0.5f};
    rect.sizeDelta = {400, 60};
    bar.SetLocalPosition({100, 300, 0});
    bar.AddComponent<Image>();
    Slider& slider = bar.AddComponent<Slider>();
    SceneObject& fill = Create("Fill", &bar);
    auto& fillRect = fill.AddComponent<RectTransform>();
    slider.fillRect = &fillRect;
    Input().InjectDown({200, 300});
    Step();
    // (200 - 100) / 400 = 0.25, and after the move (400 - 100) / 400 = 0.75.
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);
    Input().InjectMove({400, 320});
    Step();
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-4f);
    // Well past the bar's right end: the drag is still followed, and the value stops at 1.
    Input().InjectMove({900, 300});
    Input().InjectUp({900, 300});
    Step();
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    // The fill is read one step after the final value. Its right anchor equals the value, so its
    // width is the value's share of the bar.
    Step();
    EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 1.0f);
    EXPECT_TRUE(recorder->heard.empty()) << "the slider took the press";
}

TEST_F(UiPressTest, AButtonFromATemplateCallsItsOperationWithTheArgument) {
    TemporaryDirectory folder;
    // The button sits on "Go" while PressRecorder is on "Screen", so the target "." must mean the
    // root of the template and not the object that holds the button.
    const std::string text = R"({ "name": "Screen",
      "components": [ { "type": "Canvas" }, { "type": "PressRecorder" } ],
      "children": [ { "name": "Go", "position": [540, 960, 0],
        "components": [
          { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0, 0],
                                                 "sizeDelta": [200, 200] } },
          { "type": "Image" },
          { "type": "Button", "fields": { "onClick": [
            { "target": ".", "component": "PressRecorder", "operation": "UIChange",
              "argumentType": "Int", "argument": "2" } ] } } ] } ] })";
    std::string error;
    auto screenTemplate = Template::Parse(text, "Test/Screen", &error);
    ASSERT_NE(screenTemplate, nullptr) << error;
    // The fixture's own menu has a button at the same spot, so it is switched off to leave the tap
    // to the new screen.
    menu->SetActive(false);
    SceneObject* screen = screenTemplate->Instantiate(*world);
    ASSERT_NE(screen, nullptr);
    Tap({540, 960});
    EXPECT_EQ(screen->GetComponent<PressRecorder>()->heard, std::vector<std::string>{"UIChange 2"});
}

}  // namespace
