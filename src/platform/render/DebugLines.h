#pragma once

#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/World.h"

// The debug view (--debug-draw, toggled by a key): line segments in world space drawn over the
// scene, through walls, each frame. Whoever has something to show adds a provider, which is
// asked for its lines only while the view is on, just before they are drawn (the application
// hands the physics world's outlines over this way).
class DebugLines final : public WorldSubsystem {
public:
    explicit DebugLines(World& world);
    ~DebugLines() override;

    void SetEnabled(bool value) { enabled = value; }
    bool Enabled() const { return enabled; }

    using Provider = std::function<void(DebugLines&)>;
    using ProviderId = int;
    ProviderId AddProvider(Provider provider);
    void RemoveProvider(ProviderId id);

    // colour is linear RGB, each 0 to 1.
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour);
    // A circle around centre in the plane across the given axis (world up: on the ground).
    void DrawCircle(const glm::vec3& centre, float radius, const glm::vec3& colour,
                    const glm::vec3& axis = {0.0f, 1.0f, 0.0f}, int segments = 32);
    // Three short axis lines through a point.
    void DrawCross(const glm::vec3& point, float size, const glm::vec3& colour);

    // Gathers this frame's lines from the providers and draws them into the bound target with
    // the camera's view-projection; the renderer calls it after the scene's passes. Nothing
    // when the view is off.
    void Render(const glm::mat4& viewProj);
    // The segments drawn in the last frame.
    size_t LastLineCount() const { return lastLineCount; }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 colour;
    };
    struct Entry {
        ProviderId id;
        Provider provider;
    };

    bool Prepare();

    World& world;
    bool enabled = false;
    std::vector<Entry> providers;
    ProviderId nextId = 1;
    std::vector<Vertex> vertices;
    size_t lastLineCount = 0;
    unsigned program = 0;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    bool prepared = false;
};
