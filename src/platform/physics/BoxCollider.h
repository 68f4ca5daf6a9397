#pragma once

#include "platform/physics/Collider.h"

// A box, size metres along the object's own axes, centred on center.
class BoxCollider final : public Collider {
public:
    STAGESTRIKE_COMPONENT(BoxCollider)

    void Fields(FieldVisitor& v) override;

    glm::vec3 Size() const { return size; }
    // Every side more than 0; the shape is rebuilt if it is in the world.
    void SetSize(const glm::vec3& metres);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale,
                                                std::string& problem) const override;
    bool ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const override;

private:
    glm::vec3 size{1.0f};  // metres
};
