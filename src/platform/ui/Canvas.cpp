/*
 * Registers the canvas with the UI system while it is enabled and derives its scale and its size
 * in canvas units from the current display on each call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Display.h"
#include "platform/resources/Fields.h"
#include "platform/ui/UiSystem.h"

void Canvas::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, referenceResolution);
    STAGESTRIKE_FIELD(visitor, matchWidthOrHeight);
    STAGESTRIKE_FIELD(visitor, sortOrder);
}

void Canvas::OnEnabled() {
    GetWorld().Subsystem<UiSystem>().canvases.Add(*this);
}

void Canvas::OnDisabled() {
    if (UiSystem* system = GetWorld().FindSubsystem<UiSystem>()) {
        system->canvases.Remove(*this);
    }
}

// For a 2160x1920 display, a 1080x1920 reference and match 0.5, the logs are 1 and 0, the blend is
// 0.5 and the scale is 2^0.5, about 1.41. Reference sides below 1 count as 1, which keeps the
// divisions valid.
float Canvas::ScaleFactor() const {
    const float width = std::max(referenceResolution.x, 1.0f);
    const float height = std::max(referenceResolution.y, 1.0f);
    const Display& display = GetWorld().Subsystem<Display>();
    const float logWidth = std::log2(static_cast<float>(display.Width()) / width);
    const float logHeight = std::log2(static_cast<float>(display.Height()) / height);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const {
    const float scale = ScaleFactor();
    const Display& display = GetWorld().Subsystem<Display>();
    return {display.Width() / scale, display.Height() / scale};
}
