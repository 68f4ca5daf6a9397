/*
 * Keeps a capsule as radius, end-to-end height and axis, and converts these to the radius and
 * straight length that Bullet takes. Scaled does the conversion for both MakeShape and
 * ContainsLocalPoint, so the collision shape and the point test agree. The setters keep the old
 * value when the new one is bad, and otherwise have the shape rebuilt through ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsLog.h"

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    STAGESTRIKE_FIELD(v, radius);
    STAGESTRIKE_FIELD(v, height);
    STAGESTRIKE_FIELD(v, direction);
}

void CapsuleCollider::SetRadius(float metres) {
    if (!std::isfinite(metres) || !(metres > 0.0f)) {
        Log::Error(PhysicsLog::Where(*this) + " radius " + PhysicsLog::Number(metres) +
                   " must be more than 0; kept " + PhysicsLog::Number(radius));
        return;
    }
    radius = metres;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float metres) {
    if (!std::isfinite(metres) || metres < 0.0f) {
        Log::Error(PhysicsLog::Where(*this) + " height " + PhysicsLog::Number(metres) +
                   " must be 0 or more; kept " + PhysicsLog::Number(height));
        return;
    }
    height = metres;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    // An enum class can hold a number outside its names, and direction is used as a vector index
    // in Scaled.
    if (static_cast<int>(axis) < 0 || static_cast<int>(axis) > 2) {
        Log::Error(PhysicsLog::Where(*this) + " direction " +
                   std::to_string(static_cast<int>(axis)) + " must be X, Y or Z; kept");
        return;
    }
    direction = axis;
    ShapeChanged();
}

// The larger of the two scales across the axis sets the radius, because a capsule must stay round.
// Along Y with radius 0.5, height 2 and scale (1, 3, 2), the radius becomes 1 and the straight
// part 3 * 2 - 2 * 1 = 4. A height below the diameter gives a straight part of 0, which is a ball.
void CapsuleCollider::Scaled(const glm::vec3& scale, float& scaledRadius, float& straight) const {
    const int axis = static_cast<int>(direction);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    scaledRadius = radius * across;
    straight = std::max(0.0f, height * scale[axis] - 2.0f * scaledRadius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale,
                                                             std::string& problem) const {
    // Must come before Scaled, which indexes the scale by this number.
    const int axis = static_cast<int>(direction);
    if (axis < 0 || axis > 2) {
        problem = "direction " + std::to_string(axis) + " must be X, Y or Z (0, 1 or 2)";
        return nullptr;
    }
    float scaledRadius = 0.0f;
    float straight = 0.0f;
    Scaled(scale, scaledRadius, straight);
    // Height is tested by itself because the clamp in Scaled turns a negative or NaN height into a
    // straight part of 0.
    if (!std::isfinite(scaledRadius) || !(scaledRadius > 0.0f) || !std::isfinite(height) ||
        height < 0.0f) {
        problem = "radius " + PhysicsLog::Number(radius) + " and height " +
                  PhysicsLog::Number(height) + " at scale " + PhysicsLog::Vector(scale) +
                  " must make a radius more than 0 and a height of 0 or more";
        return nullptr;
    }
    switch (direction) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(scaledRadius, straight);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(scaledRadius, straight);
        case Axis::Y:
        default:
            return std::make_unique<btCapsuleShape>(scaledRadius, straight);
    }
}

bool CapsuleCollider::ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const {
    float scaledRadius = 0.0f;
    float straight = 0.0f;
    Scaled(scale, scaledRadius, straight);
    const int axis = static_cast<int>(direction);
    glm::vec3 nearest(0.0f);
    // The nearest point on the segment between the ball centres; the capsule is everything closer
    // to it than the radius. With radius 0.5 and straight part 1 along Y, (0.3, 0.8, 0) has its
    // nearest point at y 0.5, and 0.09 + 0.09 is less than 0.25, so it is inside.
    nearest[axis] = std::clamp(point[axis], -0.5f * straight, 0.5f * straight);
    const glm::vec3 offset = point - nearest;
    return glm::dot(offset, offset) < scaledRadius * scaledRadius;
}
