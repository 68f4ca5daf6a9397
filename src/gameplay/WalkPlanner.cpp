/*
 * Works out whether a character can walk straight to a goal and, if not, finds a way round what
 * stands there. Colliders from a physics query are filtered by Obstacles and flattened by
 * FootprintOf into rounded rectangles on the ground, and everything after that is plain 2D
 * geometry on Footprint::Distance. SegmentClear and StraightClear test one straight line; Plan
 * searches a grid and then pulls the path it finds straight. Needs is what lets a walk begin too
 * close to something: it lowers the distance to keep for that obstacle. No state is kept between
 * calls, so callers pass the lists from step to step.
 */
#include "gameplay/WalkPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/AICharacter.h"
#include "gameplay/GameLayers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"

namespace WalkPlanner {

namespace {

// Above this the ground is an obstacle: a floor's top (and Bullet's margin on it) is not.
constexpr float kStepHeight = 0.1f;
// How far to each side of the straight way a detour may go, metres.
constexpr float kSideRoom = 6.0f;
// The grid the way is searched on; a long walk gets coarser cells rather than more of them.
constexpr float kCell = 0.25f;
// The longer side of the searched area is divided by this to get the cell size once kCell would be
// too fine. With kSideRoom at both ends, a walk spanning 48 m on one axis still gets 60 / 240 =
// 0.25 m cells, while one spanning 108 m gets 120 / 240 = 0.5 m.
constexpr int kMaxCellsAcross = 240;
// Grid points keep this much more than the clearance, so that the straight lines between
// neighbouring points keep the clearance too.
constexpr float kPointSlack = 0.2f;
// Segments are checked at points this far apart, against the clearance and half the step more
// (no outline comes nearer between two checked points than that).
constexpr float kSampleStep = 0.1f;

glm::vec2 Ground(const glm::vec3& point) {
    return {point.x, point.z};
}

// The rounded rectangle around points on the ground, along the world's axes.
Footprint Around(const std::vector<glm::vec3>& corners, float rounding) {
    // Reads the first corner, so the list must not be empty. A single point gives zero half
    // extents, which with a rounding is a circle.
    glm::vec3 low = corners.front();
    glm::vec3 high = corners.front();
    for (const glm::vec3& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    Footprint footprint;
    footprint.centre = (Ground(low) + Ground(high)) * 0.5f;
    footprint.half = (Ground(high) - Ground(low)) * 0.5f;
    footprint.rounding = rounding;
    footprint.bottom = low.y - rounding;
    footprint.top = high.y + rounding;
    return footprint;
}

// Each obstacle's distance to keep: the clearance, or less where the start is already nearer.
std::vector<float> Needs(glm::vec2 start, const std::vector<Footprint>& obstacles, float keep) {
    std::vector<float> needs;
    needs.reserve(obstacles.size());
    for (const Footprint& obstacle : obstacles) {
        // The result runs parallel to the obstacles, index by index. With a keep of 0.5, a start
        // 0.3 m away needs only 0.3, and a start 0.1 m inside an outline needs -0.1, so the walk
        // may still come out of it.
        needs.push_back(std::min(keep, obstacle.Distance(start)));
    }
    return needs;
}

// Needs must come from the same obstacle list in the same order, as the two are paired by index.
bool PointClear(glm::vec2 point, const std::vector<Footprint>& obstacles,
                const std::vector<float>& needs, float slack) {
    for (size_t i = 0; i < obstacles.size(); ++i) {
        if (obstacles[i].Distance(point) < needs[i] + slack) {
            return false;
        }
    }
    return true;
}

// Checks sample points along the segment against each obstacle in turn, skipping the samples that
// its bounding circle rules out. Needs is passed in rather than worked out here, so that Plan can
// hold every piece of a path to the distances that applied at the start of the whole walk.
bool SegmentKeeps(glm::vec2 from, glm::vec2 to, const std::vector<Footprint>& obstacles,
                  const std::vector<float>& needs) {
    const float length = glm::distance(from, to);
    // Also keeps the division by length below from blowing up.
    if (length <= 1e-6f) {
        return true;  // staying put never comes closer
    }
    // Rounded up so that samples are never farther apart than kSampleStep: 0.25 m gives 3 steps of
    // about 0.083 m.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    const glm::vec2 along = (to - from) / length;
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const Footprint& obstacle = obstacles[i];
        // Only the stretch of the segment that comes within reach of the obstacle's bounding
        // circle is looked at, and most obstacles are nowhere near.
        const float reach = glm::length(obstacle.half) + obstacle.rounding + needs[i] + kSampleStep;
        const glm::vec2 offset = obstacle.centre - from;
        // Middle is how far along the segment's line the circle's centre lies, and aside is how
        // far off that line it is.
        const float middle = glm::dot(offset, along);
        const float aside = along.x * offset.y - along.y * offset.x;
        if (std::abs(aside) >= reach) {
            continue;
        }
        // Half the chord that the line cuts through the circle. The check above keeps the root's
        // argument positive.
        const float half = std::sqrt(reach * reach - aside * aside);
        // The chord's ends are turned from metres into sample numbers and clipped to the segment.
        // If first ends up past last, the circle lies wholly behind the start or beyond the end.
        const float first = std::max(0.0f, (middle - half) / length * steps);
        const float last = std::min(static_cast<float>(steps), (middle + half) / length * steps);
        if (first > last) {
            continue;
        }
        const float start = obstacle.Distance(from);
        const int lastStep = static_cast<int>(std::ceil(last));
        for (int s = static_cast<int>(std::floor(first)); s <= lastStep; ++s) {
            const glm::vec2 point = from + (to - from) * (static_cast<float>(s) / steps);
            const float distance = obstacle.Distance(point);
            // Distance changes by at most a metre per metre walked, and no point is more than half
            // a step from a sample, hence the extra 0.05 m: a need of 0.5 refuses samples under
            // 0.55. The second condition accepts samples no nearer than the segment's start,
            // without which a walk beginning at the limit could not move away.
            if (distance < needs[i] + kSampleStep * 0.5f && distance < start) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Signed distance to a rounded rectangle. The point is first expressed along and across the axis,
// which must be of unit length for the result to be in metres. With half (2, 1) and rounding 0.5,
// a local point (5, 5) is (3, 4) outside the rectangle, so 5 - 0.5 = 4.5; the centre gives -1 -
// 0.5 = -1.5.
float Footprint::Distance(glm::vec2 point) const {
    const glm::vec2 offset = point - centre;
    const glm::vec2 local{glm::dot(offset, axis), axis.x * offset.y - axis.y * offset.x};
    const glm::vec2 outside = glm::max(glm::abs(local) - half, glm::vec2(0.0f));
    // Zero outside the rectangle; inside it, the negative distance to the nearest side. Only one
    // of outside and inside is ever non-zero, so they can be added.
    const float inside =
        std::min(std::max(std::abs(local.x) - half.x, std::abs(local.y) - half.y), 0.0f);
    return glm::length(outside) + inside - rounding;
}

// Leaves the footprint untouched when it returns false. Around always fills in the heights; the
// capsule and box branches then replace only the ground outline where a tighter one is possible.
bool FootprintOf(const Collider& collider, Footprint& footprint) {
    const SceneObject& object = collider.Object();
    const glm::vec3 scale = glm::abs(object.LossyScale());
    const glm::quat rotation = object.Rotation();
    const glm::vec3 centre = collider.WorldCenter();
    if (const auto* ball = ComponentCast<SphereCollider>(&collider)) {
        // A ball stays round under uneven scale, so the largest factor is taken.
        const float radius = ball->Radius() * std::max({scale.x, scale.y, scale.z});
        footprint = Around({centre}, radius);
        return true;
    }
    if (const auto* capsule = ComponentCast<CapsuleCollider>(&collider)) {
        // The direction serves as an index into the scale: the length takes that component, the
        // radius the larger of the other two.
        const int axis = static_cast<int>(capsule->Direction());
        const float radius =
            capsule->Radius() * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // The height includes both round caps. Height 2 with radius 0.5 leaves a straight part of
        // 1, and a capsule shorter than its diameter becomes a ball.
        const float straight = std::max(0.0f, capsule->Height() * scale[axis] - 2.0f * radius);
        glm::vec3 along{0.0f};
        along[axis] = straight * 0.5f;
        const glm::vec3 end = rotation * along;
        footprint = Around({centre - end, centre + end}, radius);
        // A lying capsule is a line with a rounding, which its bounding rectangle is not.
        const glm::vec2 flat = Ground(end);
        const float length = glm::length(flat);
        // A standing capsule has no length on the ground and keeps the circle from Around;
        // dividing by its length would give no usable axis. Since end is already half the straight
        // part, length is a half extent as it is.
        if (length > 1e-4f) {
            footprint.centre = Ground(centre);
            footprint.axis = flat / length;
            footprint.half = {length, 0.0f};
        }
        return true;
    }
    if (const auto* box = ComponentCast<BoxCollider>(&collider)) {
        const glm::vec3 half = box->Size() * scale * 0.5f;
        std::vector<glm::vec3> corners;
        // The three low bits of c choose the signs of x, y and z, so c = 5 is the corner (+, -,
        // +).
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 sign((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f,
                                 (c & 4) ? 1.0f : -1.0f);
            corners.push_back(centre + rotation * (half * sign));
        }
        footprint = Around(corners, 0.0f);
        // A box standing upright (scenery, a crate) keeps its own turn over the ground.
        const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        // Allows a tilt of about 2.5 degrees. Beyond that the sides lean over the ground, and the
        // bounding rectangle of all eight corners is kept instead.
        if (up.y > 0.999f) {
            const glm::vec2 right = Ground(rotation * glm::vec3(1.0f, 0.0f, 0.0f));
            footprint.centre = Ground(centre);
            footprint.axis = glm::normalize(right);
            footprint.half = {half.x, half.z};
        }
        return true;
    }
    return false;
}

std::vector<ObjectRef<Collider>> CollidersAround(const glm::vec3& from, const glm::vec3& to,
                                                 float height) {
    constexpr Physics::LayerMask kPassable =
        Physics::LayerBit(GameLayers::Projectile) | Physics::LayerBit(GameLayers::Debris);
    const glm::vec3 middle = (from + to) * 0.5f;
    // Half the way plus the side room and the height: a 10 m walk at height 1.8 queries 5 + 6 +
    // 1.8 = 12.8 m around the middle.
    const float radius = glm::distance(Ground(from), Ground(to)) * 0.5f + kSideRoom + height;
    std::vector<ObjectRef<Collider>> found;
    for (Collider* collider :
         Physics::OverlapSphere(middle, radius, Physics::kAllLayers & ~kPassable)) {
        found.emplace_back(collider);
    }
    return found;
}

std::vector<Footprint> Obstacles(const std::vector<ObjectRef<Collider>>& colliders,
                                 const glm::vec3& from, const glm::vec3& to, float height,
                                 const SceneObject& self) {
    // The height band is measured from the lower end for the step and from the higher end for the
    // head. With ends at 0 and 1 and a height of 1.8, an obstacle counts if its top is above 0.1
    // and its bottom below 2.8.
    const float ground = std::min(from.y, to.y);
    std::vector<Footprint> found;
    for (const ObjectRef<Collider>& reference : colliders) {
        const Collider* collider = reference.Get();
        // The list may have been gathered a while ago, so each collider's state is looked at
        // afresh here rather than when it was found.
        if (collider == nullptr || !collider->IsActiveAndEnabled() || !collider->IsInWorld() ||
            collider->IsTrigger()) {
            continue;
        }
        const SceneObject& object = collider->Object();
        if (&object == &self || object.IsDescendantOf(self)) {
            continue;
        }
        // The search goes up through the parents, so a collider on a limb is judged by the enemy
        // it belongs to.
        if (const AICharacter* enemy = object.GetComponentInParent<AICharacter>();
            enemy != nullptr && !enemy->Used) {
            continue;
        }
        Footprint footprint;
        if (FootprintOf(*collider, footprint) && footprint.top > ground + kStepHeight &&
            footprint.bottom < std::max(from.y, to.y) + height) {
            found.push_back(footprint);
        }
    }
    return found;
}

bool SegmentClear(glm::vec2 from, glm::vec2 to, const std::vector<Footprint>& obstacles,
                  float clearance) {
    // Distances to keep are taken from this segment's own start, so each call judges the walk
    // afresh from where it begins.
    return SegmentKeeps(from, to, obstacles, Needs(from, obstacles, clearance));
}

bool StraightClear(glm::vec2 from, glm::vec2 goal, float arriveDistance,
                   const std::vector<Footprint>& obstacles, float clearance) {
    const float length = glm::distance(from, goal);
    if (length < arriveDistance) {
        return true;
    }
    // Looks one sample step past the stopping point, but not past the goal: 10 m with an arrive
    // distance of 2 checks 8.1 m.
    const float walked = std::min(length, length - arriveDistance + kSampleStep);
    return SegmentClear(from, from + (goal - from) * (walked / length), obstacles, clearance);
}

// An A* search over grid points with eight neighbours each, followed by a pass that drops needless
// corners. The needs are worked out once, from the real start, and hold for both.
std::vector<glm::vec2> Plan(glm::vec2 from, glm::vec2 goal, float arriveDistance,
                            const std::vector<Footprint>& obstacles, float clearance) {
    const std::vector<float> needs = Needs(from, obstacles, clearance);

    const glm::vec2 low = glm::min(from, goal) - glm::vec2(kSideRoom);
    const glm::vec2 high = glm::max(from, goal) + glm::vec2(kSideRoom);
    const float cell = std::max(kCell, std::max(high.x - low.x, high.y - low.y) / kMaxCellsAcross);
    // One more point than there are cells, so both edges are covered. A 10 m walk along x searches
    // 22 by 12 m, which is 89 by 49 points.
    const int across = static_cast<int>(std::ceil((high.x - low.x) / cell)) + 1;
    const int along = static_cast<int>(std::ceil((high.y - low.y) / cell)) + 1;
    const auto pointOf = [&](int index) {
        return low +
               glm::vec2(static_cast<float>(index % across), static_cast<float>(index / across)) *
                   cell;
    };
    const auto indexNear = [&](glm::vec2 point) {
        const int x =
            std::clamp(static_cast<int>(std::lround((point.x - low.x) / cell)), 0, across - 1);
        const int z =
            std::clamp(static_cast<int>(std::lround((point.y - low.y) / cell)), 0, along - 1);
        return z * across + x;
    };
    const size_t count = static_cast<size_t>(across) * static_cast<size_t>(along);
    std::vector<int8_t> open(count, -1);  // -1 not looked at, 0 blocked, 1 free
    // Points are tested when the search first touches them and the answer is kept, since testing
    // the whole grid against every obstacle would be mostly wasted. The start point is queued
    // without this test, so a walk can begin in a tight spot.
    const auto free = [&](int index) {
        if (open[static_cast<size_t>(index)] < 0) {
            open[static_cast<size_t>(index)] =
                PointClear(pointOf(index), obstacles, needs, kPointSlack) ? 1 : 0;
        }
        return open[static_cast<size_t>(index)] == 1;
    };
    // Grid points count as arrived a cell short of the reach, so the true point is within it.
    const float arrived = std::max(0.0f, arriveDistance - cell);
    // The straight distance less the arrival radius never exceeds what is left to walk, so the
    // first arrived point taken from the queue ends a shortest way on the grid.
    const auto estimate = [&](int index) {
        return std::max(0.0f, glm::distance(pointOf(index), goal) - arrived);
    };

    struct Entry {
        float total;
        float walked;
        int index;
        // Used by std::greater to put the smallest total on top. On equal totals the entry that
        // has walked farther comes first, then the lower index, which keeps the result the same
        // from run to run.
        bool operator>(const Entry& other) const {
            if (total != other.total)
                return total > other.total;
            if (walked != other.walked)
                return walked < other.walked;
            return index > other.index;
        }
    };
    std::vector<float> walked(count, std::numeric_limits<float>::infinity());
    std::vector<int> cameFrom(count, -1);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> frontier;
    const int start = indexNear(from);
    // The hop from the real position to its nearest grid point counts as walked.
    walked[static_cast<size_t>(start)] = glm::distance(from, pointOf(start));
    frontier.push({walked[static_cast<size_t>(start)] + estimate(start),
                   walked[static_cast<size_t>(start)], start});
    int end = -1;
    while (!frontier.empty()) {
        const Entry entry = frontier.top();
        frontier.pop();
        // The queue cannot change an entry, so a point reached by a shorter way is pushed again,
        // and its older, longer entries are dropped here.
        if (entry.walked > walked[static_cast<size_t>(entry.index)]) {
            continue;
        }
        if (glm::distance(pointOf(entry.index), goal) <= arrived) {
            end = entry.index;
            break;
        }
        const int x = entry.index % across;
        const int z = entry.index / across;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int nz = z + dz;
                if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= across || nz >= along) {
                    continue;
                }
                const int next = nz * across + nx;
                if (!free(next)) {
                    continue;
                }
                const float step = (dx != 0 && dz != 0) ? cell * 1.41421356f : cell;
                const float total = entry.walked + step;
                if (total < walked[static_cast<size_t>(next)]) {
                    walked[static_cast<size_t>(next)] = total;
                    cameFrom[static_cast<size_t>(next)] = entry.index;
                    frontier.push({total + estimate(next), total, next});
                }
            }
        }
    }
    if (end < 0) {
        return {};
    }

    std::vector<glm::vec2> cells;
    for (int index = end; index >= 0 && index != start;
         index = cameFrom[static_cast<size_t>(index)]) {
        cells.push_back(pointOf(index));
    }
    std::reverse(cells.begin(), cells.end());

    // Pulled straight: from each corner on as far along the cells as can be walked directly.
    std::vector<glm::vec2> corners;
    glm::vec2 anchor = from;
    size_t next = 0;
    while (next < cells.size()) {
        // The next cell is accepted without a check, as it neighbours the previous one on the
        // found path; this also guarantees progress. If cells up to 5 can be reached directly but
        // 6 cannot, cell 5 becomes a corner and the search goes on from there. The last cell
        // always ends up as the last corner.
        size_t farthest = next;
        while (farthest + 1 < cells.size() &&
               SegmentKeeps(anchor, cells[farthest + 1], obstacles, needs)) {
            ++farthest;
        }
        anchor = cells[farthest];
        corners.push_back(anchor);
        next = farthest + 1;
    }
    return corners;
}

}  // namespace WalkPlanner
