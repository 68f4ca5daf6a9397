/*
 * Finds the camera that draws the scene and converts between world space and the screen. Enabled
 * cameras sit in the world's RenderScene list, which Main searches. Two views come from the same
 * object: the plain one feeds rays and screen points, and the drawn one adds the offset and turn.
 * Both conversions go through ViewProjection, so they undo each other for points off the eye's
 * plane.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Display.h"
#include "platform/render/RenderScene.h"
#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

void Camera::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, fieldOfView);
    STAGESTRIKE_FIELD(visitor, nearClip);
    STAGESTRIKE_FIELD(visitor, farClip);
    STAGESTRIKE_FIELD(visitor, isMain);
    STAGESTRIKE_FIELD(visitor, clearColor);
}

void Camera::OnEnabled() {
    GetWorld().Subsystem<RenderScene>().cameras.Add(*this);
}

void Camera::OnDisabled() {
    // The scene may be null here, and then there is no list to leave.
    if (RenderScene* scene = RenderScene::Of(GetWorld())) {
        scene->cameras.Remove(*this);
    }
}

Camera* Camera::Main() {
    const World* world = World::Current();
    const RenderScene* scene = world != nullptr ? RenderScene::Of(*world) : nullptr;
    if (scene == nullptr) {
        return nullptr;
    }
    for (Camera* camera : scene->cameras.Items()) {
        // List order decides between several main cameras; one being destroyed may still be listed
        // and is passed over.
        if (camera->isMain && !camera->IsBeingDestroyed()) {
            return camera;
        }
    }
    return nullptr;
}

float Camera::Aspect() const {
    const Display& display = GetWorld().Subsystem<Display>();
    return static_cast<float>(display.Width()) / static_cast<float>(display.Height());
}

glm::mat4 Camera::ViewMatrix() const {
    const SceneObject& object = Object();
    const glm::vec3 position = object.Position();
    // lookAt wants a target point, not a direction, hence the position plus forward.
    return glm::lookAtLH(position, position + object.Forward(), object.Up());
}

glm::vec3 Camera::DrawPosition() const {
    const SceneObject& object = Object();
    return object.Position() + object.Right() * drawOffset.x + object.Up() * drawOffset.y +
           object.Forward() * drawOffset.z;
}

glm::mat4 Camera::DrawViewMatrix() const {
    // Without a shake the drawn view is exactly ViewMatrix(), with no rounding difference.
    if (drawOffset == glm::vec3(0.0f) && drawTurn == glm::vec3(0.0f)) {
        return ViewMatrix();
    }
    const SceneObject& object = Object();
    // The turn is on the right, so it applies about the camera's own axes, before the object's
    // rotation.
    const glm::quat rotation = object.Rotation() * Euler::ToQuat(drawTurn);
    const glm::vec3 position = DrawPosition();
    return glm::lookAtLH(position, position + rotation * glm::vec3(0.0f, 0.0f, 1.0f),
                         rotation * glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Left-handed, with depth from -1 at the near plane to 1 at the far plane; ScreenPointToRay
    // relies on that range.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const glm::mat4 inverse = glm::inverse(ViewProjection());
    const Display& display = GetWorld().Subsystem<Display>();
    // Pixels to -1..1: on a 1080 wide display x = 810 gives 0.5. Y needs no flip, since both
    // origins are at the bottom.
    const glm::vec2 ndc{2.0f * screenPoint.x / display.Width() - 1.0f,
                        2.0f * screenPoint.y / display.Height() - 1.0f};
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w other than 1, so the points are only usable after this
    // division.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(worldPoint, 1.0f);
    const float depth = glm::dot(worldPoint - Object().Position(), Object().Forward());
    // In the plane through the eye w is 0 and no screen position exists; only the depth is
    // returned.
    if (std::abs(clip.w) < 1e-7f) {
        return {0.0f, 0.0f, depth};
    }
    // Behind the camera w is negative, which mirrors x and y, so callers must check the sign of z
    // first.
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const Display& display = GetWorld().Subsystem<Display>();
    return {(ndc.x + 1.0f) * 0.5f * display.Width(), (ndc.y + 1.0f) * 0.5f * display.Height(),
            depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Ray ray = ScreenPointToRay(screenPoint);
    // The ray's direction is not the forward; walk it until the depth along the forward is met.
    const glm::vec3 forward = Object().Forward();
    const float along = glm::dot(ray.direction, forward);
    const float startDepth = glm::dot(ray.origin - Object().Position(), forward);
    // The origin is already on the near plane. For depth 10 with a near plane of 0.3, a ray
    // straight ahead walks 9.7; one whose along is 0.5 walks 19.4.
    return ray.GetPoint((screenPoint.z - startDepth) / along);
}
