/*
 * Turns a box's side lengths into half extents, once for the Bullet shape and once for point
 * tests. SetSize refuses a bad size before storing it, and MakeShape tests again after scaling,
 * since a scale of 0 flattens even a good box.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/base/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsLog.h"

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    STAGESTRIKE_FIELD(v, size);
}

void BoxCollider::SetSize(const glm::vec3& metres) {
    if (!BulletMath::IsFinite(metres) || !(metres.x > 0.0f && metres.y > 0.0f && metres.z > 0.0f)) {
        Log::Error(PhysicsLog::Where(*this) + " size " + PhysicsLog::Vector(metres) +
                   " must be more than 0 on every axis; kept " + PhysicsLog::Vector(size));
        return;
    }
    size = metres;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale,
                                                         std::string& problem) const {
    // btBoxShape wants half extents: size (2, 1, 4) at scale (1, 2, 0.5) gives (1, 1, 1).
    const glm::vec3 half = 0.5f * size * scale;
    if (!BulletMath::IsFinite(half) || !(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
        problem = "size " + PhysicsLog::Vector(size) + " at scale " + PhysicsLog::Vector(scale) +
                  " must be more than 0 on every axis";
        return nullptr;
    }
    // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards the cap of 0.04
    // holds.
    auto box = std::make_unique<btBoxShape>(BulletMath::ToBt(half));
    // Bullet rounds a box's edges by its margin, inside the extents; a small box gets a small
    // margin so that it stays a box.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

bool BoxCollider::ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const {
    const glm::vec3 half = 0.5f * size * scale;
    // Strict comparisons: a point exactly on a face counts as outside.
    return std::abs(point.x) < half.x && std::abs(point.y) < half.y && std::abs(point.z) < half.z;
}
