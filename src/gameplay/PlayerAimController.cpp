/*
 * Each active frame runs in a fixed order: refresh the player's angles, build the aim ray, let a
 * press snap the pivot, turn a drag into a new target, then clamp and ease towards it. SetAim
 * drives all of this and reads the pivot's angles again after each step that may have turned it.
 * TempEuler carries the target between frames, while CurrentMousePosition carries the pointer
 * position that the next drag is measured from.
 */
#include "gameplay/PlayerAimController.h"

#include <cmath>

#include "core/AppValueController.h"
#include "gameplay/GameLayers.h"
#include "gameplay/GameManager.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Physics.h"
#include "platform/render/Display.h"
#include "platform/resources/Fields.h"
#include "platform/scene/GameTime.h"
#include "platform/ui/UiSystem.h"

ObjectRef<PlayerAimController> PlayerAimController::Instance;

void PlayerAimController::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Player);
    STAGESTRIKE_FIELD(v, PlayerForward);
    STAGESTRIKE_FIELD(v, FirePoint);
    STAGESTRIKE_FIELD(v, FirePointReturnDefaultPosRotActive);
    STAGESTRIKE_FIELD(v, FirePointFakeOffset);
    STAGESTRIKE_FIELD(v, FirePointStartRot);
    STAGESTRIKE_FIELD(v, MainCamera);
    STAGESTRIKE_FIELD(v, RayMaxLength);
    STAGESTRIKE_FIELD(v, CameraHeightDive);
    STAGESTRIKE_FIELD(v, SwipeSpeedHorizontal);
    STAGESTRIKE_FIELD(v, SwipeSpeedVertical);
    STAGESTRIKE_FIELD(v, PointRotateSpeed);
    STAGESTRIKE_FIELD(v, MinHorizontalClamp);
    STAGESTRIKE_FIELD(v, MaxHorizontalClamp);
    STAGESTRIKE_FIELD(v, MinVerticalClamp);
    STAGESTRIKE_FIELD(v, MaxVerticalClamp);
    STAGESTRIKE_FIELD(v, PreMousePosition);
    STAGESTRIKE_FIELD(v, CurrentMousePosition);
    STAGESTRIKE_FIELD(v, DeltaMousePosition);
    STAGESTRIKE_FIELD(v, TempEuler);
    STAGESTRIKE_FIELD(v, direction);
    STAGESTRIKE_FIELD(v, isMovingPlayer);
    STAGESTRIKE_FIELD(v, Active);
    STAGESTRIKE_FIELD(v, Pressed);
    STAGESTRIKE_FIELD(v, tempoffset2);
}

void PlayerAimController::Operations(OperationList& ops) {
    ops.Add("SetAim", [this] { SetAim(); });
}

void PlayerAimController::OnCreated() {
    if (!Instance) {
        Instance = this;
    }
}

// Starting the target at the player's own angles keeps the pivot facing forward until the first
// press; a zero target would pull it towards the edge of the window whenever the player faces
// elsewhere.
void PlayerAimController::OnFirstRun() {
    MainCamera = Camera::Main();
    if (SceneObject* player = Player.Get()) {
        TempEuler = player->EulerAngles();
    }
}

float PlayerAimController::ScreenWidth() const {
    const AppValueController* values = AppValueController::Instance.Get();
    // Before the first run has stored the size, the display's own size stands in for it.
    return values != nullptr && values->ScreenWidth > 0
               ? static_cast<float>(values->ScreenWidth)
               : static_cast<float>(GetWorld().Subsystem<Display>().Width());
}

// Decided separately from the width, and a stored zero is passed over because SetAim and
// AimScreenPoint divide by this value.
float PlayerAimController::ScreenHeight() const {
    const AppValueController* values = AppValueController::Instance.Get();
    return values != nullptr && values->ScreenHeight > 0
               ? static_cast<float>(values->ScreenHeight)
               : static_cast<float>(GetWorld().Subsystem<Display>().Height());
}

void PlayerAimController::FrameTick() {
    if (!Active || !FirePoint) {
        return;
    }
    // Must come before SetAim, which centres the clamp window on these angles; otherwise the
    // window would trail a turning player by a frame.
    if (SceneObject* player = Player.Get()) {
        PlayerForward = player->EulerAngles();
    }
    SetAim();
}

// With a height of 800 and the default fields, a pointer at y 0 is lifted by 400 * 0.25 = 100, one
// at y 200 by 50 to 250, and any at y 400 or above aims at 800 / 4 * 3 = 600. Only y changes, so
// the ray stays in the pointer's column.
glm::vec3 PlayerAimController::AimScreenPoint(const glm::vec3& pointer) const {
    const float height = ScreenHeight();
    float y;
    if (pointer.y < height * 0.5f) {
        // Lower half: lifted by up to a quarter of tempoffset2 at the bottom edge.
        y = pointer.y + tempoffset2 * (std::abs(height * 0.5f - pointer.y) / height * 0.5f);
    } else {
        // Upper half: one fixed height, wherever the finger is.
        y = (height / CameraHeightDive) * (CameraHeightDive - 1.0f);
    }
    return {pointer.x, y, 0.0f};
}

void PlayerAimController::SetAim() {
    SceneObject* pivot = FirePoint.Get();
    if (pivot == nullptr) {
        return;
    }
    Pointer& input = GetWorld().Subsystem<Pointer>();
    const glm::vec2 position = input.Position();
    const glm::vec3 pointer(position.x, position.y, 0.0f);
    const float width = ScreenWidth();
    const float height = ScreenHeight();

    // Built before the press handling because PressSnap casts this ray. With no camera the
    // previous ray stays in use.
    if (Camera* camera = MainCamera.Get()) {
        RayMouse = camera->ScreenPointToRay(AimScreenPoint(pointer));
    }
    // A press that began on a button, or on a screen that takes presses, belongs to the UI for
    // as long as it lasts: it neither aims nor fires.
    const bool pressForPlay = !UiSystem::PressIsOnUi(GetWorld());
    if (input.WentDown() && pressForPlay) {
        PressSnap(pointer);
    }
    if (input.Held() && pressForPlay) {
        // Catches a press that was already down when Active was switched on, whose WentDown this
        // code did not see. PressSnap also stores the pointer position, so the drag computed just
        // below is zero on this frame.
        if (!Pressed) {
            Pressed = true;
            PressSnap(pointer);
        }
        PreMousePosition = CurrentMousePosition;
        CurrentMousePosition = pointer;
        // Dividing by the screen size makes a drag count by its share of the screen: 10 pixels
        // right on a width of 1000 give 100 * 10 / 1000 = 1 degree of yaw.
        DeltaMousePosition = glm::vec3(
            SwipeSpeedHorizontal * (CurrentMousePosition.x - PreMousePosition.x) / width,
            SwipeSpeedVertical * (CurrentMousePosition.y - PreMousePosition.y) / height, 0.0f);
        // Based on the pivot's present angles rather than the old target, so a finger held still
        // asks for no further turn within the window.
        const glm::vec3 current = pivot->EulerAngles();
        // Dragging up raises the aim, dragging right turns it right.
        TempEuler = glm::vec3(current.x - DeltaMousePosition.y, current.y + DeltaMousePosition.x,
                              current.z);
    }
    // Not limited to presses for play: the release of a UI press also clears Pressed and, with the
    // option set, sends the aim back to rest.
    if (input.WentUp()) {
        Pressed = false;
        if (FirePointReturnDefaultPosRotActive) {
            TempEuler = FirePointStartRot + PlayerForward;
        }
    }
    const glm::vec3 current = pivot->EulerAngles();
    // Leaves before the clamp and easing, so drags and the return to rest have no effect here.
    if (isMovingPlayer) {
        TempEuler = current;
        return;
    }
    // Factor 1000 clamps to 1: each angle re-expressed within half a turn of the present one.
    const glm::vec3 target = GameManager::AngleLerp(current, TempEuler, 1000.0f);
    // Limits are absolute angles around the player: with PlayerForward.y at 90 and no offset, the
    // default yaw window runs from 72 to 108.
    const float pitch = GameManager::ClampAngle(
        target.x, PlayerForward.x + MinVerticalClamp + FirePointFakeOffset.x,
        PlayerForward.x + MaxVerticalClamp + FirePointFakeOffset.x);
    const float yaw = GameManager::ClampAngle(
        target.y, PlayerForward.y + MinHorizontalClamp + FirePointFakeOffset.y,
        PlayerForward.y + MaxHorizontalClamp + FirePointFakeOffset.y);
    // At 60 frames a second the factor is 25 / 60, about 0.42 of the remaining turn; frames of
    // 0.04 seconds or longer reach the target at once.
    pivot->SetEulerAngles(GameManager::AngleLerp(current,
                                                 glm::vec3(pitch, yaw, FirePointFakeOffset.z),
                                                 PointRotateSpeed * Time::DeltaTime()));
}

void PlayerAimController::PressSnap(const glm::vec3& pointer) {
    // Stored even when there is no pivot, so the next drag starts here and not where the last
    // press ended.
    CurrentMousePosition = pointer;
    SceneObject* pivot = FirePoint.Get();
    if (pivot == nullptr) {
        return;
    }
    RaycastHit hit;
    // Everything except the IgnoreRaycast layer can stop the ray; a miss aims at the point
    // RayMaxLength along it.
    const bool touched = Physics::Raycast(RayMouse, hit, RayMaxLength,
                                          ~Physics::LayerBit(GameLayers::IgnoreRaycast));
    const glm::vec3 destination = touched ? hit.point : RayMouse.GetPoint(RayMaxLength);
    RotateToMouseDirection(*pivot, destination);
}

void PlayerAimController::RotateToMouseDirection(SceneObject& tempTarget,
                                                 const glm::vec3& destination) {
    // Measured from the pivot, not the camera, so the weapon points at the spot under the aim ray
    // despite standing elsewhere. The turn is unclamped; SetAim applies the window later in the
    // same frame.
    direction = destination - tempTarget.Position();
    rotation = Euler::LookRotation(direction);
    tempTarget.SetRotation(rotation);
}
