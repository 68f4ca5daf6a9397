#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/ObjectRef.h"

class Collider;
class SceneObject;

// The ground plan of the character's walk: what stands in the way seen from above, and a way
// round it. Positions on the ground are (x, z).
namespace WalkPlanner {

// A collider seen from above: a rectangle (half extents along an axis and across it) grown by a
// rounding all round, so balls, lying capsules and standing boxes each fit exactly; a tumbled
// box is its outline's bounding rectangle. Heights are the collider's lowest and highest points.
struct Footprint {
    glm::vec2 centre{0.0f};
    glm::vec2 axis{1.0f, 0.0f};  // unit length
    glm::vec2 half{0.0f};        // along axis, across it
    float rounding = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;

    // From a point on the ground to the outline; negative inside.
    float Distance(glm::vec2 point) const;
};

// The footprint of a ball, capsule or box collider as it stands now; false for other shapes.
bool FootprintOf(const Collider& collider, Footprint& footprint);

// The colliders that may stand in the way of a walk between two points: a physics query over
// the way and a few metres to each side. The list can be kept for a while and looked at again
// with Obstacles as the walk goes on; what moves is seen where it is then.
std::vector<ObjectRef<Collider>> CollidersAround(const glm::vec3& from, const glm::vec3& to,
                                                 float height);

// What of those the walk has to keep clear of now: the solid colliders that rise between a small
// step above the ground and `height` above it. Trigger volumes, standing enemies (they are the
// targets) and everything under `self` are not in the way; felled bodies, props and scenery are.
// Shots and loose debris are never listed.
std::vector<Footprint> Obstacles(const std::vector<ObjectRef<Collider>>& colliders,
                                 const glm::vec3& from, const glm::vec3& to, float height,
                                 const SceneObject& self);

// Whether every point of the segment keeps `clearance` from every footprint. An obstacle nearer
// the segment's start than that counts with the distance at the start, so a walk can leave what
// it is already close to, never coming closer.
bool SegmentClear(glm::vec2 from, glm::vec2 to, const std::vector<Footprint>& obstacles,
                  float clearance);

// Whether the straight walk from `from` keeps `clearance` until it is nearer `goal` than
// `arriveDistance` (where it stops).
bool StraightClear(glm::vec2 from, glm::vec2 goal, float arriveDistance,
                   const std::vector<Footprint>& obstacles, float clearance);

// A way from `from` to a point nearer `goal` than `arriveDistance` that keeps `clearance` from
// every footprint: the corners to walk through in order, the last one within reach of the goal.
// Searched on a grid a few metres to each side of the straight line; empty when there is none.
std::vector<glm::vec2> Plan(glm::vec2 from, glm::vec2 goal, float arriveDistance,
                            const std::vector<Footprint>& obstacles, float clearance);

}  // namespace WalkPlanner
