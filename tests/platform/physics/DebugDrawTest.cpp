/*
 * Draws a physics world through a recorder that stores line segments in place of putting them on a
 * screen, then checks the stored geometry. Each test builds a small scene, passes a recorder to
 * the world's drawing call and looks at segment positions or counts. The recorder adds to its list
 * on each call, so a second drawing needs a cleared or new one.
 */
#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsDebugDraw.h"

namespace {

// Keeps the segments it is given.
class LineRecorder final : public PhysicsDebugDraw {
public:
    struct Line {
        glm::vec3 from;
        glm::vec3 to;
    };
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3&) override {
        lines.push_back({from, to});
    }
    std::vector<Line> lines;
};

// Each axis is tested by itself, with a millimetre of slack for rounding.
bool Within(const glm::vec3& point, const glm::vec3& low, const glm::vec3& high) {
    const glm::vec3 slack(1e-3f);
    return glm::all(glm::greaterThanEqual(point, low - slack)) &&
           glm::all(glm::lessThanEqual(point, high + slack));
}

class DebugDrawTest : public PhysicsFixture {};

TEST_F(DebugDrawTest, OutlinesEveryColliderWhereItIs) {
    SceneObject& crate = MakeBox("Crate", {2.0f, 1.0f, -1.0f}, {1.0f, 2.0f, 1.0f});
    LineRecorder recorder;
    Physics::DrawColliders(recorder);
    ASSERT_GE(recorder.lines.size(), 12u) << "a box has twelve edges";
    for (const LineRecorder::Line& line : recorder.lines) {
        // Centre plus and minus half the size: x is 2 ± 0.5, y is 1 ± 1, z is -1 ± 0.5.
        EXPECT_TRUE(Within(line.from, {1.5f, 0.0f, -1.5f}, {2.5f, 2.0f, -0.5f}));
        EXPECT_TRUE(Within(line.to, {1.5f, 0.0f, -1.5f}, {2.5f, 2.0f, -0.5f}));
    }

    ColliderOf(crate).SetEnabled(false);
    recorder.lines.clear();
    Physics::DrawColliders(recorder);
    EXPECT_TRUE(recorder.lines.empty()) << "a collider out of the world is not drawn";
}

TEST_F(DebugDrawTest, DrawsJointsBesideTheirBodies) {
    SceneObject& bar = MakeBox("Bar", {0.5f, 2.0f, 0.0f}, {1.0f, 0.1f, 0.1f}, 1.0f);
    HingeJoint& hinge = bar.AddComponent<HingeJoint>();
    hinge.anchor = {-0.5f, 0.0f, 0.0f};
    LineRecorder withoutJoint;
    // With the hinge off, the count holds the bar's own outline, so more lines later can come from
    // the joint alone.
    hinge.SetEnabled(false);
    Physics::DrawColliders(withoutJoint);
    hinge.SetEnabled(true);
    LineRecorder withJoint;
    Physics::DrawColliders(withJoint);
    EXPECT_GT(withJoint.lines.size(), withoutJoint.lines.size());
}

TEST_F(DebugDrawTest, MarksWhereBodiesTouchWithAStrokeAlongTheContactNormal) {
    MakeGround();
    MakeSphere("Ball", {3.0f, 0.5f, 2.0f}, 0.5f, 1.0f);
    Seconds(0.5f);  // resting on the ground
    LineRecorder recorder;
    Physics::DrawColliders(recorder);
    bool stroke = false;
    for (const LineRecorder::Line& line : recorder.lines) {
        const glm::vec3 along = line.to - line.from;
        // The ball's lowest point is (3, 0, 2). Taking the absolute height lets the stroke run up
        // or down.
        stroke = stroke ||
                 (std::abs(line.from.x - 3.0f) < 0.05f && std::abs(line.from.z - 2.0f) < 0.05f &&
                  std::abs(line.from.y) < 0.05f && std::abs(std::abs(along.y) - 0.25f) < 0.01f);
    }
    EXPECT_TRUE(stroke) << "a vertical stroke where the ball meets the ground";
}

}  // namespace
