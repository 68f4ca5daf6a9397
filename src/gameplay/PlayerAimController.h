#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

// Turns the pointer into the weapon's aim. A fixed object of the start scene; it keeps the first
// instance it meets. Active is the player's control switch, off until play starts. A press turns
// the aim pivot at once towards the point the aim ray meets; dragging while held turns it further
// in proportion to the drag; the result stays inside a window around the player's facing and is
// approached smoothly. Angles are Euler degrees, pointer positions logical pixels from the
// bottom left.
class PlayerAimController : public Component {
public:
    STAGESTRIKE_COMPONENT(PlayerAimController)

    static ObjectRef<PlayerAimController> Instance;

    ObjectRef<SceneObject> Player;     // its Euler angles are the frame of the aim window
    glm::vec3 PlayerForward{0.0f};     // the Player's Euler angles, refreshed every frame
    ObjectRef<SceneObject> FirePoint;  // the aim pivot; the weapon hangs under it
    bool FirePointReturnDefaultPosRotActive = false;  // releasing returns to the rest aim
    glm::vec3 FirePointFakeOffset{0.0f};  // added to the window centre; z is the fixed roll
    glm::vec3 FirePointStartRot{0.0f};    // rest aim, relative to PlayerForward
    ObjectRef<Camera> MainCamera;
    float RayMaxLength = 100.0f;          // world units
    float CameraHeightDive = 4.0f;        // presses in the upper half aim at H / d x (d - 1)
    float SwipeSpeedHorizontal = 100.0f;  // degrees of yaw per drag across the screen width
    float SwipeSpeedVertical = 500.0f;    // degrees of pitch per drag across the screen height
    float PointRotateSpeed = 25.0f;       // fraction of the remaining turn per second
    float MinHorizontalClamp = -18.0f;    // degrees from the window centre
    float MaxHorizontalClamp = 18.0f;
    float MinVerticalClamp = -21.0f;  // negative pitch looks up
    float MaxVerticalClamp = 18.0f;
    glm::vec3 PreMousePosition{0.0f};
    glm::vec3 CurrentMousePosition{0.0f};
    glm::vec3 DeltaMousePosition{0.0f};  // this frame's drag in degrees: x yaw, y pitch
    glm::vec3 TempEuler{0.0f};           // the aim target before clamping
    glm::vec3 direction{0.0f};
    glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
    Ray RayMouse;
    bool isMovingPlayer = false;  // a scene setting: only the press snap turns the pivot
    bool Active = false;
    bool Pressed = false;
    float tempoffset2 = 400.0f;  // pixels of lift for presses in the lower half

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void FrameTick() override;
    void SetAim();
    void RotateToMouseDirection(SceneObject& tempTarget, const glm::vec3& destination);

    // The screen point the aim ray goes through for a pointer position (pixels).
    glm::vec3 AimScreenPoint(const glm::vec3& pointer) const;
    // The screen size the aim works with (pixels): the one stored on the first run.
    float ScreenWidth() const;
    float ScreenHeight() const;

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    void PressSnap(const glm::vec3& pointer);
};
