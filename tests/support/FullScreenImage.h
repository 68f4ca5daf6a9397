#pragma once

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// An image stretched over the whole screen on a canvas of its own, as a screen's background or
// a button under the finger; it takes presses unless told otherwise.
inline Image& FullScreenImage(World& world, const std::string& name = "Widget") {
    SceneObject& canvas = world.CreateObject(name + "Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& object = world.CreateObject(name, &canvas);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return object.AddComponent<Image>();
}
