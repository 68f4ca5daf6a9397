#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

// A ray in world space; direction has unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its object's forward (+z) with +x to the right and +y up, through a perspective
// projection of the display's aspect. Screen points are logical pixels, origin bottom left.
class Camera final : public Component {
public:
    STAGESTRIKE_COMPONENT(Camera)

    float fieldOfView = 60.0f;                      // vertical, degrees
    float nearClip = 0.3f;                          // world units
    float farClip = 1000.0f;                        // world units
    bool isMain = true;                             // the first enabled main camera draws the scene
    glm::vec4 clearColor{0.2f, 0.25f, 0.3f, 1.0f};  // behind everything when there is no sky
    // Drawing only (a shake): the drawn view is shifted in the camera's own axes (x right, y up,
    // z forward, world units) and turned by these Euler degrees. Rays, screen points and all that
    // plays see the undisturbed camera, so a run plays the same with or without it.
    glm::vec3 drawOffset{0.0f};
    glm::vec3 drawTurn{0.0f};

    void Fields(FieldVisitor& visitor) override;

    // The scene's main camera in the current world; null when there is none.
    static Camera* Main();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    float Aspect() const;
    // The view and eye the scene is drawn with: ViewMatrix() and the position with the drawing
    // offset applied.
    glm::mat4 DrawViewMatrix() const;
    glm::vec3 DrawPosition() const;

    // The ray from the near plane through a screen point (x, y in pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    // A world point's screen position in pixels, and in z its depth along the view in world
    // units (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    // The inverse: a screen point at a depth (world units along the view) back into the world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};
