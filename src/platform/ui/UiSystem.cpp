/*
 * Flattens the canvases into a draw list, and uses that same list backwards to find what the
 * pointer touches, so picking agrees with what is seen. Once a frame, Update reads the pointer: a
 * press climbs from the hit graphic to a widget that takes it, and a button or slider taken this
 * way is remembered until the release. The release then decides whether a button was clicked and
 * lets go of both.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/Pointer.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerPressReceiver.h"
#include "platform/ui/Slider.h"

namespace {

// Walks depth first and adds an object's graphics before its children's, so children paint over
// their parent. An inactive object cuts off its whole subtree.
void Collect(const SceneObject& object, bool isRoot, std::vector<UiSystem::DrawEntry>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (!isRoot && object.GetComponent<Canvas>() != nullptr) {
        return;  // a nested canvas draws as a root of its own
    }
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->Enabled() && !graphic->IsBeingDestroyed()) {
            UiRect rect;
            // A graphic whose rectangle can't be computed is left out, and so can be neither drawn
            // nor pressed.
            if (UiLayout::Compute(object, rect)) {
                out.push_back({graphic, rect});
            }
        }
    }
    for (const SceneObject* child : object.Children()) {
        Collect(*child, false, out);
    }
}

}  // namespace

UiSystem::UiSystem(World& w) : world(w) {
    // The callback captures this, so the destructor has to remove it before the object goes.
    systemId = world.AddSystem(FramePhase::BeforeTick, [this] { Update(); });
}

UiSystem::~UiSystem() {
    world.RemoveSystem(systemId);
}

std::vector<UiSystem::DrawEntry> UiSystem::DrawList(const World& world) {
    const UiSystem* system = world.FindSubsystem<UiSystem>();
    if (system == nullptr) {
        return {};
    }
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : system->canvases.Items()) {
        if (!canvas->IsBeingDestroyed()) {
            canvases.push_back(canvas);
        }
    }
    // The stable sort keeps canvases with equal sortOrder in their order in the enabled list; an
    // unstable one could swap them between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<DrawEntry> entries;
    for (const Canvas* canvas : canvases) {
        Collect(canvas->Object(), true, entries);
    }
    return entries;
}

bool UiSystem::CoversTheFrame(const std::vector<DrawEntry>& entries, glm::ivec2 frameSize) {
    const glm::vec2 size(frameSize);
    // Half a pixel in from the edges, so that rounding at the border does not count.
    const glm::vec2 corners[4] = {
        {0.5f, 0.5f}, {size.x - 0.5f, 0.5f}, {0.5f, size.y - 0.5f}, size - 0.5f};
    for (const DrawEntry& entry : entries) {
        auto* image = dynamic_cast<Image*>(entry.graphic);
        if (image == nullptr || image->DrawColor().w < 1.0f ||
            (image->fillMethod != Image::FillMethod::None && image->fillAmount < 1.0f)) {
            continue;
        }
        const Texture* picture = image->picture.Get();
        // An image without a picture passes this test, as its colour alone was already found to be
        // fully opaque.
        if (picture != nullptr && !picture->Opaque()) {
            continue;
        }
        // A rectangle mapped by an affine map is convex: holding the frame's corners, it
        // holds the frame.
        bool covers = true;
        for (const glm::vec2& corner : corners) {
            covers = covers && entry.rect.Contains(corner);
        }
        if (covers) {
            return true;
        }
    }
    return false;
}

Graphic* UiSystem::TopmostAt(const World& world, glm::vec2 screen) {
    const std::vector<DrawEntry> entries = DrawList(world);
    // The last entry is drawn on top, so the search runs from the back.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Graphic* graphic = it->graphic;
        if (graphic->raycastTarget && CanvasGroup::TakesPresses(graphic->Object()) &&
            it->rect.Contains(screen)) {
            return graphic;
        }
    }
    return nullptr;
}

bool UiSystem::PressIsOnUi(const World& world) {
    const UiSystem* system = world.FindSubsystem<UiSystem>();
    return system != nullptr && system->PressOnUi();
}

void UiSystem::RoutePress(glm::vec2 position) {
    Graphic* hit = TopmostAt(world, position);
    // Set before the climb, so a press on a plain graphic counts as being on the interface even
    // when nothing takes it.
    pressOnUi = hit != nullptr;
    for (SceneObject* object = hit != nullptr ? &hit->Object() : nullptr; object != nullptr;
         object = object->Parent()) {
        // On one object a button goes before a slider, then a blocking image, then other
        // receivers. Disabled ones are passed over and the climb goes on.
        if (Button* button = object->GetComponent<Button>();
            button != nullptr && button->Enabled()) {
            pressedButton = button;
            button->PressStarted();
            return;
        }
        if (Slider* slider = object->GetComponent<Slider>();
            slider != nullptr && slider->Enabled()) {
            draggedSlider = slider;
            slider->DragTo(position);
            return;
        }
        if (Image* image = object->GetComponent<Image>();
            image != nullptr && image->Enabled() && image->blocksPresses) {
            return;
        }
        for (const auto& component : object->Components()) {
            auto* receiver = dynamic_cast<PointerPressReceiver*>(component.get());
            if (receiver != nullptr && component->IsActiveAndEnabled()) {
                receiver->OnPointerDown(PointerPress{position});
                return;
            }
        }
        // The canvas object's own components have had their turn by now; objects above it belong
        // to no widget of this tree.
        if (object->GetComponent<Canvas>() != nullptr) {
            return;
        }
    }
}

void UiSystem::Update() {
    Pointer& pointer = world.Subsystem<Pointer>();
    const glm::vec2 position = pointer.Position();
    if (pointer.WentDown()) {
        RoutePress(position);
    }
    if (pointer.Held()) {
        if (Slider* slider = draggedSlider.Get()) {
            slider->DragTo(position);
        }
    }
    if (pointer.WentUp()) {
        // The release is the last word on where a dragged slider ends up.
        if (Slider* slider = draggedSlider.Get()) {
            slider->DragTo(position);
        }
        if (Button* button = pressedButton.Get()) {
            // The hit is looked up afresh at the release point. A label inside the button counts
            // too, since the nearest Button at or above it is compared.
            Graphic* over = TopmostAt(world, position);
            const bool releasedOver =
                over != nullptr && over->Object().GetComponentInParent<Button>() == button;
            // Worked out before PressEnded, so that it describes the button as it stood at the
            // moment of release.
            const bool clicks = releasedOver && button->IsPressed() && button->IsInteractable();
            button->PressEnded(releasedOver);
            if (clicks && clickListener) {
                clickListener();
            }
        }
        pressedButton.Reset();
        draggedSlider.Reset();
    }
}
