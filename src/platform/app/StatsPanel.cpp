/*
 * Builds the panel's canvas, box and text on construction and removes them on destruction, so the
 * panel is visible for as long as this object lives. The object holds a reference to the world,
 * which must outlive it. The scene objects are held through ObjectRef and tested before each use.
 */
#include "platform/app/StatsPanel.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr int kOnTop = 32000;  // above every canvas of the game's screens
constexpr float kWidth = 1000.0f;
constexpr float kHeight = 250.0f;
constexpr float kMargin = 20.0f;

}  // namespace

StatsPanel::StatsPanel(World& w) : world(w) {
    SceneObject& canvasObject = world.CreateObject("StatsPanel");
    // Marks the canvas object, the root under which the box and text hang.
    world.MarkSurvivesSceneChange(canvasObject);
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.sortOrder = kOnTop;
    root = ObjectRef<SceneObject>(&canvasObject);

    SceneObject& box = world.CreateObject("Box", &canvasObject);
    auto& boxRect = box.AddComponent<RectTransform>();
    boxRect.anchorMin = boxRect.anchorMax = {0.0f, 1.0f};
    boxRect.pivot = {0.0f, 1.0f};
    boxRect.sizeDelta = {kWidth, kHeight};
    // Y grows upwards from the top left anchor, so the margin down from the edge is negative.
    box.SetLocalPosition({kMargin, -kMargin, 0.0f});
    Image& background = box.AddComponent<Image>();
    background.SetColor({0.0f, 0.0f, 0.0f, 0.7f});
    background.raycastTarget = false;

    SceneObject& textObject = world.CreateObject("Text", &box);
    auto& textRect = textObject.AddComponent<RectTransform>();
    textRect.anchorMin = {0.0f, 0.0f};
    textRect.anchorMax = {1.0f, 1.0f};
    // Twice the margin, to leave room on both sides: the text area is 960 by 210.
    textRect.sizeDelta = {-2.0f * kMargin, -2.0f * kMargin};
    Text& text = textObject.AddComponent<Text>();
    text.fontSize = 30.0f;
    text.alignment = Text::Alignment::UpperLeft;
    text.wrap = false;
    text.raycastTarget = false;
    label = ObjectRef<Text>(&text);
}

StatsPanel::~StatsPanel() {
    // Destroys through the root only if the reference still leads to an object.
    if (root) {
        world.Destroy(root.Get());
    }
}

void StatsPanel::SetText(std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}
