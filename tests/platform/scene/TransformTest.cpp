/*
 * Checks the angle convention of the Euler helpers, then the world poses, parent links, paths and
 * layers of scene objects. Expected vectors are worked out by hand from the convention, with
 * forward +z, right +x and up +y, and compared within a tolerance. One test instead rebuilds the
 * world rotation from the local ones and demands an exact match, to show that kept poses follow
 * each change above them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <vector>

#include "platform/scene/World.h"
#include "support/WorldFixture.h"

namespace {

// Compares each axis on its own, so one failure does not hide the others. Angles read back in
// degrees are given the wider tolerance of 1e-3.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The game's angle convention: pitch down, yaw right, forward +z, right +x, up +y.
struct EulerCase {
    // x is pitch, y is yaw and z is roll.
    glm::vec3 degrees;
    glm::vec3 forward;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, TurnsForwardTheWayTheConventionSays) {
    const EulerCase& c = GetParam();
    const glm::quat rotation = Euler::ToQuat(c.degrees);
    ExpectNear(rotation * glm::vec3(0, 0, 1), c.forward);
    // And the angles read back (as the same rotation).
    const glm::quat back = Euler::ToQuat(Euler::FromQuat(rotation));
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. A value near 1 means that the two rotations agree.
    EXPECT_GT(std::abs(glm::dot(back, rotation)), 0.9999f);
}

// Forward is (sin yaw * cos pitch, -sin pitch, cos yaw * cos pitch). For {30, 60, 45} this gives
// (0.866 * 0.866, -0.5, 0.5 * 0.866), or (0.75, -0.5, 0.433), and the roll of 45 has no part in
// it.
INSTANTIATE_TEST_SUITE_P(Convention, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}},
                                           EulerCase{{0, 90, 0}, {1, 0, 0}},  // yaw right
                                           EulerCase{{0, -90, 0}, {-1, 0, 0}},
                                           EulerCase{{90, 0, 0}, {0, -1, 0}},  // pitch down
                                           EulerCase{{-45, 0, 0}, {0, 0.70710678f, 0.70710678f}},
                                           EulerCase{{0, 180, 0}, {0, 0, -1}},
                                           EulerCase{{30, 60, 45}, {0.75f, -0.5f, 0.4330127f}},
                                           EulerCase{{0, 0, 90},
                                                     {0, 0, 1}}));  // roll keeps forward

TEST(EulerAngles, ReadBackInTheRangeFromZeroTo360) {
    const glm::vec3 angles = Euler::FromQuat(Euler::ToQuat({-10, -20, -30}));
    // Negative angles come back with 360 added, so -10 reads as 350.
    ExpectNear(angles, {350, 340, 330}, 1e-3f);
}

TEST(EulerAngles, RollTurnsRightTowardsUp) {
    // Roll is about forward; with +90 the right vector points up or down consistently.
    const glm::quat rotation = Euler::ToQuat({0, 0, 90});
    ExpectNear(rotation * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(EulerAngles, LookRotationFacesTheDirectionWithUpKept) {
    // The direction has length 1.41, so it need not be normalized by the caller. Equal x and z
    // parts give a yaw of 45.
    const glm::quat rotation = Euler::LookRotation({1, 0, 1});
    ExpectNear(Euler::FromQuat(rotation), {0, 45, 0}, 1e-3f);
    ExpectNear(rotation * glm::vec3(0, 1, 0), {0, 1, 0});
}

class TransformTest : public WorldFixture {};

TEST_F(TransformTest, ChildrenFollowTheirParent) {
    SceneObject& parent = Create("parent");
    SceneObject& child = Create("child", &parent);
    child.SetLocalPosition({0, 0, 2});
    parent.SetPosition({1, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // Scale comes first, then rotation, then position: (0, 0, 2) doubles to (0, 0, 4), the yaw of
    // 90 turns it to (4, 0, 0), and the parent's position makes it (5, 0, 0).
    ExpectNear(child.Position(), {5, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 2});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    SceneObject& parent = Create("parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    SceneObject& kept = Create("kept");
    kept.SetPosition({1, 2, 3});
    // With true the local values are recomputed so that the world pose stays; with false, further
    // down, they are kept and the world pose moves.
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {1, 2, 3});
    ExpectNear(kept.EulerAngles(), {0, 0, 0}, 1e-3f);

    SceneObject& local = Create("local");
    local.SetPosition({0, 0, 1});
    local.SetParent(&parent, false);
    ExpectNear(local.LocalPosition(), {0, 0, 1});
    // The parent's yaw of 90 turns the local (0, 0, 1) into (1, 0, 0), and its position adds 10.
    ExpectNear(local.Position(), {11, 0, 0});

    kept.SetParent(nullptr, true);
    ExpectNear(kept.Position(), {1, 2, 3});
    EXPECT_EQ(kept.Parent(), nullptr);
}

// World poses are kept between reads; every kind of change above an object must still reach
// it, and what it reads must be exactly the product worked out afresh.
TEST_F(TransformTest, WorldPosesReadBeforeAChangeAboveFollowIt) {
    SceneObject& top = Create("top");
    SceneObject& middle = Create("middle", &top);
    SceneObject& leaf = Create("leaf", &middle);
    SceneObject& elsewhere = Create("elsewhere");
    // Turned differently from top, so that moving middle under it really changes what leaf must
    // read.
    elsewhere.SetEulerAngles({0, 0, 90});
    top.SetEulerAngles({10, 20, 30});
    middle.SetLocalPosition({0, 1, 0});
    middle.SetLocalEulerAngles({5, 0, 0});
    leaf.SetLocalPosition({0, 0, 1});
    leaf.SetLocalEulerAngles({0, 45, 0});

    // These run in order, each on the state left by the ones before it, so moving or removing an
    // entry changes the later ones too.
    const std::vector<std::function<void()>> changes = {
        [&] {
            top.SetEulerAngles({0, 90, 0});
        },
        [&] {
            top.SetPosition({3, 0, 0});
        },
        [&] {
            middle.SetLocalRotation(Euler::ToQuat({0, 0, 60}));
        },
        [&] {
            middle.SetLocalPosition({0, 2, 0});
        },
        [&] {
            middle.SetLocalScale({2, 1, 1});
        },
        [&] { middle.SetParent(&elsewhere, false); },
        [&] { middle.SetParent(&top, true); },
        [&] {
            leaf.SetRotation(Euler::ToQuat({0, 10, 0}));
        },
    };
    // Reading leaf before a change makes sure that a world pose has already been worked out and
    // could be stale. Without these reads, the first change would meet a pose that nobody had
    // asked for.
    for (size_t i = 0; i < changes.size(); ++i) {
        (void)leaf.Rotation();
        (void)leaf.Position();
        changes[i]();
        // Looked up after the change, because two of the changes give middle another parent.
        const SceneObject& parent = *middle.Parent();
        // The match below is exact, so the products and the normalizing must follow this order to
        // round alike. Both possible parents are roots, so their local rotation is also their
        // world rotation.
        const glm::quat expected = glm::normalize(
            glm::normalize(parent.LocalRotation() * middle.LocalRotation()) * leaf.LocalRotation());
        EXPECT_EQ(leaf.Rotation(), expected) << "change " << i;
        const glm::vec3 position =
            glm::vec3(parent.LocalToWorld() * glm::vec4(middle.LocalPosition(), 1.0f));
        ExpectNear(middle.Position(), position);
        ExpectNear(leaf.Position(), middle.TransformPoint(leaf.LocalPosition()));
    }
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    SceneObject& parent = Create("parent");
    SceneObject& child = Create("child", &parent);
    // Accepting this would close a loop in the hierarchy. The refusal leaves both parent links as
    // they were.
    parent.SetParent(&child);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &parent);
}

TEST_F(TransformTest, FindsByPathAndKeepsChildOrder) {
    SceneObject& root = Create("root");
    SceneObject& a = Create("a", &root);
    Create("b", &root);
    SceneObject& deep = Create("deep", &a);
    EXPECT_EQ(root.Find("a/deep"), &deep);
    EXPECT_EQ(root.Find("."), &root);
    EXPECT_EQ(root.Find("a/missing"), nullptr);
    // The path leaves out the starting object's own name, so it can be passed back to Find on that
    // object.
    EXPECT_EQ(deep.PathFrom(root), "a/deep");
    // Moving a from place 0 to 1 shifts b down to 0.
    a.SetSiblingIndex(1);
    EXPECT_EQ(root.Children()[0]->Name(), "b");
    EXPECT_EQ(a.SiblingIndex(), 1);
}

TEST_F(TransformTest, LayersOutsideTheRangeAreRefused) {
    SceneObject& object = Create("a");
    object.SetLayer(31);
    object.SetLayer(32);
    object.SetLayer(-1);
    // 31 is the highest layer accepted. A refused call keeps the earlier value; clamping -1 to 0
    // would fail here.
    EXPECT_EQ(object.Layer(), 31);
}

}  // namespace
