#pragma once

#include "platform/physics/Collider.h"

// A ball of radius metres around center. Under a stretched object the largest scale applies.
class SphereCollider final : public Collider {
public:
    STAGESTRIKE_COMPONENT(SphereCollider)

    void Fields(FieldVisitor& v) override;

    float Radius() const { return radius; }
    // More than 0; the shape is rebuilt if it is in the world.
    void SetRadius(float metres);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale,
                                                std::string& problem) const override;
    bool ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const override;

private:
    float ScaledRadius(const glm::vec3& scale) const;

    float radius = 0.5f;  // metres
};
