#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/EnabledList.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

class Button;
class Canvas;
class Graphic;
class Slider;

// Routes the primary pointer to the widgets of a world, before the frame's ticks: a press goes
// to the topmost widget under it that is a press target; from there it climbs the hierarchy to
// the first button, slider, blocking image or press receiver, which takes it. Created on first
// use by any canvas.
class UiSystem : public WorldSubsystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    struct DrawEntry {
        Graphic* graphic;
        UiRect rect;
    };
    // Every visible widget of the world in drawing order (canvas sort order, then hierarchy).
    static std::vector<DrawEntry> DrawList(const World& world);
    // Whether one of the widgets is an opaque picture or colour over the whole frame, so that
    // nothing drawn before the interface can be seen.
    static bool CoversTheFrame(const std::vector<DrawEntry>& entries, glm::ivec2 frameSize);
    // The topmost press target at a screen point, or null.
    static Graphic* TopmostAt(const World& world, glm::vec2 screen);

    // Whether the press under way (or the last one) landed on a widget.
    bool PressOnUi() const { return pressOnUi; }
    // The same for a world that may have no interface (false there).
    static bool PressIsOnUi(const World& world);

    void Update();

    // The enabled canvases, each the root of a tree of widgets.
    EnabledList<Canvas> canvases;

    // Called after every click of a button (a press let go over an interactable button), once
    // its actions have run; the game gives its buttons a sound through it.
    void SetClickListener(std::function<void()> listener) { clickListener = std::move(listener); }

private:
    void RoutePress(glm::vec2 position);

    World& world;
    World::SystemId systemId = 0;
    ObjectRef<Button> pressedButton;
    ObjectRef<Slider> draggedSlider;
    bool pressOnUi = false;
    std::function<void()> clickListener;
};
