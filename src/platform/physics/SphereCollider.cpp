/*
 * Keeps a ball's radius valid and turns it, with the object's scale, into a Bullet sphere. The
 * shape and the point test both take their size from ScaledRadius, so they agree on it. The radius
 * is checked when set and again after scaling, because a good radius can still meet a zero scale.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsLog.h"

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    STAGESTRIKE_FIELD(v, radius);
}

void SphereCollider::SetRadius(float metres) {
    // The negated comparison also catches NaN, and isfinite catches infinity.
    if (!std::isfinite(metres) || !(metres > 0.0f)) {
        Log::Error(PhysicsLog::Where(*this) + " radius " + PhysicsLog::Number(metres) +
                   " must be more than 0; kept " + PhysicsLog::Number(radius));
        return;
    }
    radius = metres;
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const glm::vec3& scale) const {
    // Radius 0.5 at scale (1, 3, 2) gives 1.5.
    return radius * std::max({scale.x, scale.y, scale.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale,
                                                            std::string& problem) const {
    const float scaled = ScaledRadius(scale);
    if (!std::isfinite(scaled) || !(scaled > 0.0f)) {
        problem = "radius " + PhysicsLog::Number(radius) + " at scale " +
                  PhysicsLog::Vector(scale) + " must be more than 0";
        return nullptr;
    }
    return std::make_unique<btSphereShape>(scaled);
}

bool SphereCollider::ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const {
    const float scaled = ScaledRadius(scale);
    // Comparing squares saves a root; a point exactly on the surface counts as outside.
    return glm::dot(point, point) < scaled * scaled;
}
