/*
 * Builds a hidden band of text once and then lets the stored settings decide, frame by frame,
 * whether it shows and what it says. Create makes the objects and hands the band and its text to
 * the component, which FrameTick needs before it can do anything. Nothing has to announce a
 * change, because FrameTick polls SavingPaused and SavingProblem.
 */
#include "platform/app/SavingNotice.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

SavingNotice& SavingNotice::Create(World& world) {
    SceneObject& root = world.CreateObject("SavingNotice");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = 1000;  // above the screens and the video overlay
    // The component sits on the root rather than on the band, so hiding the band leaves the
    // component's own object active.
    SavingNotice& notice = root.AddComponent<SavingNotice>();

    // A dark band across the top, with the sentence on it; presses go through to the game.
    SceneObject& band = world.CreateObject("Line", &root);
    RectTransform& bandRect = band.AddComponent<RectTransform>();
    bandRect.anchorMin = {0.0f, 1.0f};
    bandRect.anchorMax = {1.0f, 1.0f};
    bandRect.pivot = {0.5f, 1.0f};
    // The anchors already span the full width, so only the height of 64 is added.
    bandRect.sizeDelta = {0.0f, 64.0f};
    Image& shade = band.AddComponent<Image>();
    shade.color = {0.0f, 0.0f, 0.0f, 0.6f};
    shade.raycastTarget = false;

    SceneObject& words = world.CreateObject("Text", &band);
    RectTransform& wordsRect = words.AddComponent<RectTransform>();
    wordsRect.anchorMin = {0.0f, 0.0f};
    wordsRect.anchorMax = {1.0f, 1.0f};
    wordsRect.sizeDelta = {-32.0f, 0.0f};
    Text& text = words.AddComponent<Text>();
    text.fontSize = 28.0f;
    text.raycastTarget = false;

    notice.line = &band;
    notice.label = &text;
    // Starts hidden; FrameTick shows it if saving is paused.
    band.SetActive(false);
    return notice;
}

bool SavingNotice::Showing() const {
    const SceneObject* band = line.Get();
    return band != nullptr && band->ActiveSelf();
}

void SavingNotice::FrameTick() {
    SceneObject* band = line.Get();
    if (band == nullptr) {
        return;
    }
    const StoredSettings& settings = SettingsStore::Of(GetWorld());
    // Acts only on a difference, so an unchanged state costs a comparison and no update.
    if (band->ActiveSelf() != settings.SavingPaused()) {
        band->SetActive(settings.SavingPaused());
    }
    if (Text* text = label.Get(); text != nullptr && text->GetText() != settings.SavingProblem()) {
        text->SetText(settings.SavingProblem());
    }
}
