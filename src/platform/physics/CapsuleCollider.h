#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

// A capsule around center: a cylinder of the given radius with half balls on its ends, height
// metres from end to end (at least twice the radius), lying along one of the object's axes.
class CapsuleCollider final : public Collider {
public:
    STAGESTRIKE_COMPONENT(CapsuleCollider)

    enum class Axis : int32_t { X, Y, Z };

    void Fields(FieldVisitor& v) override;

    float Radius() const { return radius; }
    void SetRadius(float metres);
    float Height() const { return height; }
    void SetHeight(float metres);
    Axis Direction() const { return direction; }
    void SetDirection(Axis axis);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale,
                                                std::string& problem) const override;
    bool ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const override;

private:
    // The scaled radius and the scaled length of the straight part between the balls.
    void Scaled(const glm::vec3& scale, float& scaledRadius, float& straight) const;

    float radius = 0.5f;  // metres
    float height = 2.0f;  // metres, end to end
    Axis direction = Axis::Y;
};

STAGESTRIKE_ENUM_NAMES(CapsuleCollider::Axis, "X", "Y", "Z");
