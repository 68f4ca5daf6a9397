/*
 * Checks how colliders enter, leave and shape the physics world, mainly by casting rays down at
 * them and by letting bodies fall and come to rest. Shapes get their size from the collider and
 * the scale of its object, and move only if a rigid body holds them. A mass of 0, or none, given
 * to the fixture's Make helpers leaves the object without a body of its own.
 */
#include "PhysicsFixture.h"
#include "platform/base/Log.h"

namespace {

class ColliderTest : public PhysicsFixture {
protected:
    // Whether a ray straight down through x, z meets anything.
    bool SomethingBelow(float x, float z) {
        // The ray starts at height 10 and ends at -10, so anything in that column counts,
        // including a ball that a test has dropped there.
        return Physics::Raycast({x, 10.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f);
    }
};

TEST_F(ColliderTest, AColliderWithoutABodyIsStatic) {
    SceneObject& wall = MakeBox("Wall", {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    SceneObject& ball = MakeSphere("Ball", {0.0f, 6.0f, 0.0f}, 0.5f, 1.0f);
    Seconds(2.0f);
    ExpectNear(wall.Position(), {0.0f, 3.0f, 0.0f}, 0.0f);
    // The wall's top is at 3 + 0.5 and the ball's radius is 0.5, so it rests with its centre at 4.
    EXPECT_NEAR(ball.Position().y, 4.0f, 0.01f);
}

TEST_F(ColliderTest, ChildCollidersMakeOneBodyWeightedByVolume) {
    MakeGround();
    // A dumbbell: a big ball and a small one on a bar, each a child without a body of its own.
    SceneObject& dumbbell = Create("Dumbbell");
    // The parent is placed first because the balls below are given world positions: at x of -1 and
    // 1 they end up 1 m to either side of it.
    dumbbell.SetPosition({0.0f, 3.0f, 0.0f});
    RigidBody& body = dumbbell.AddComponent<RigidBody>();
    MakeSphere("Big", {-1.0f, 3.0f, 0.0f}, 0.5f, 0.0f, &dumbbell);
    MakeSphere("Small", {1.0f, 3.0f, 0.0f}, 0.25f, 0.0f, &dumbbell);
    Steps(1);

    // Volumes 8 : 1, so the centre of mass is 7/9 of the way from the middle to the big ball.
    ExpectNear(body.CenterOfMass(), {-7.0f / 9.0f, 0.0f, 0.0f}, 1e-3f);
    Seconds(4.0f);
    // Each ball touches the ground, so each centre lies at the height of its own radius. The
    // ground has no body, which leaves one in the count.
    EXPECT_NEAR(dumbbell.Find("Big")->Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(dumbbell.Find("Small")->Position().y, 0.25f, 0.01f);
    EXPECT_EQ(Physics().BodyCount(), 1u);
}

TEST_F(ColliderTest, ACollidersCenterAndItsObjectsScaleShapeIt) {
    SceneObject& slab = MakeBox("Slab", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    slab.SetLocalScale({4.0f, 1.0f, 1.0f});
    ColliderOf(slab).SetCenter({0.5f, 0.0f, 0.0f});  // local units: 2 m in the world
    // The width is 1 * 4 = 4 m and the centre moves by 0.5 * 4 = 2 m, so the slab covers x from 0
    // to 4; the rays fall 0.1 m to either side of both ends.
    EXPECT_TRUE(SomethingBelow(3.9f, 0.0f));
    EXPECT_FALSE(SomethingBelow(4.1f, 0.0f));
    EXPECT_TRUE(SomethingBelow(0.1f, 0.0f));
    EXPECT_FALSE(SomethingBelow(-0.1f, 0.0f));
}

TEST_F(ColliderTest, CapsulesLieAlongTheirDirection) {
    SceneObject& log = Create("Log");
    CapsuleCollider& capsule = log.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.25f);
    // The height includes the round ends: 3 m reaches 1.5 m each way, so 1.4 hits and 1.6 misses.
    // With the radius added on top it would reach 1.75.
    capsule.SetHeight(3.0f);
    capsule.SetDirection(CapsuleCollider::Axis::X);
    EXPECT_TRUE(SomethingBelow(1.4f, 0.0f));
    EXPECT_FALSE(SomethingBelow(1.6f, 0.0f));
    EXPECT_FALSE(SomethingBelow(0.0f, 0.3f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
}

TEST_F(ColliderTest, DisablingTakesAColliderOutAndEnablingPutsItBack) {
    SceneObject& floor = MakeBox("Floor", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    Collider& collider = ColliderOf(floor);
    EXPECT_TRUE(SomethingBelow(0.0f, 0.0f));

    collider.SetEnabled(false);
    EXPECT_FALSE(collider.IsInWorld());
    EXPECT_FALSE(SomethingBelow(0.0f, 0.0f));
    // Placed exactly where it would rest on the floor, whose top is at 0, so any drop shows that
    // the floor is gone.
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, 1.0f);
    Steps(10);
    EXPECT_LT(ball.Position().y, 0.4f) << "it fell through where the floor was";

    collider.SetEnabled(true);
    // The rays move to x = 1.5 because the ball has fallen through the middle and would be hit
    // there; the floor reaches to x = 2.
    EXPECT_TRUE(SomethingBelow(1.5f, 0.0f));
    floor.SetActive(false);
    EXPECT_FALSE(SomethingBelow(1.5f, 0.0f));
    floor.SetActive(true);
    EXPECT_TRUE(SomethingBelow(1.5f, 0.0f));

    world->Destroy(&floor);
    // Destroy takes effect at the end of a frame, so one has to pass before the ray is cast.
    Steps(1);
    EXPECT_FALSE(SomethingBelow(1.5f, 0.0f));
}

TEST_F(ColliderTest, ABodysCollidersBecomeStaticWhenTheBodyGoes) {
    SceneObject& crate = MakeBox("Crate", {0.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
    Steps(5);
    world->Destroy(crate.GetComponent<RigidBody>());
    Steps(1);  // the body goes at the end of this frame
    // Read after the step, since the crate may still have fallen during the frame in which its
    // body went.
    const float heldAt = crate.Position().y;
    EXPECT_EQ(Physics().BodyCount(), 0u);
    EXPECT_TRUE(ColliderOf(crate).IsInWorld());
    EXPECT_EQ(ColliderOf(crate).AttachedRigidbody(), nullptr);
    Steps(10);
    EXPECT_FLOAT_EQ(crate.Position().y, heldAt);
    EXPECT_TRUE(SomethingBelow(0.0f, 0.0f));

    // Given a body again, the collider moves with it.
    crate.AddComponent<RigidBody>();
    Steps(10);
    EXPECT_EQ(ColliderOf(crate).AttachedRigidbody(), crate.GetComponent<RigidBody>());
    EXPECT_LT(crate.Position().y, heldAt - 0.1f);
}

// Sizes that make no shape: an error line naming the object, and the collider stays out.
struct EmptyShapeCase {
    const char* name;
    // Sets the scale and adds the collider, in that order, so the shape is already impossible when
    // the collider first appears.
    void (*make)(SceneObject&);
    const char* reported;
};

class EmptyShapeTest : public ColliderTest, public ::testing::WithParamInterface<EmptyShapeCase> {};

TEST_P(EmptyShapeTest, IsReportedAndLeftOut) {
    const EmptyShapeCase& c = GetParam();
    // Capturing begins before the object is made, so an error logged while its collider is being
    // added is caught too.
    Log::Capture log;
    SceneObject& prop = Create("Prop");
    c.make(prop);
    EXPECT_FALSE(SomethingBelow(0.0f, 0.0f)) << c.name;
    EXPECT_TRUE(log.ContainsError(c.reported)) << c.name;
    EXPECT_TRUE(log.ContainsError("Prop: ")) << c.name;
    EXPECT_FALSE(ColliderOf(prop).IsInWorld());
    Steps(3);  // and the world carries on
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EmptyShapeTest,
    ::testing::Values(
        EmptyShapeCase{"flat box",
                       [](SceneObject& o) {
                           // One axis of 0 is enough to leave a box without volume.
                           o.SetLocalScale({1.0f, 0.0f, 1.0f});
                           o.AddComponent<BoxCollider>();
                       },
                       "must be more than 0 on every axis; it is left out of the physics"},
        EmptyShapeCase{"ball scaled to nothing",
                       [](SceneObject& o) {
                           o.SetLocalScale(glm::vec3(0.0f));
                           o.AddComponent<SphereCollider>();
                       },
                       "SphereCollider radius 0.5 at scale (0, 0, 0) must be more than 0"},
        EmptyShapeCase{"capsule of no width",
                       [](SceneObject& o) {
                           // The capsule stands along Y by default, so its height survives this
                           // scale and only its radius becomes 0.
                           o.SetLocalScale({0.0f, 1.0f, 0.0f});
                           o.AddComponent<CapsuleCollider>();
                       },
                       "CapsuleCollider radius 0.5 and height 2 at scale (0, 1, 0)"},
        EmptyShapeCase{"body of a flat box",
                       [](SceneObject& o) {
                           // With the body added first, the collider joins a body instead of being
                           // static, and must be refused in the same way.
                           o.AddComponent<RigidBody>();
                           // A negative zero usually prints as -0, but the expected message has a
                           // plain 0, so the sign must not reach the text.
                           o.SetLocalScale({2.0f, 2.0f, -0.0f});
                           o.AddComponent<BoxCollider>();
                       },
                       "BoxCollider size (1, 1, 1) at scale (2, 2, 0)"}));

TEST_F(ColliderTest, BadSizesGivenLaterAreIgnored) {
    SceneObject& wall = MakeBox("Wall", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Log::Capture log;
    wall.GetComponent<BoxCollider>()->SetSize({1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(log.ContainsError("Wall: BoxCollider size (1, 0, 1) must be more than 0"));
    // A refused size changes nothing: the old size is still reported and the old shape still stops
    // the ray.
    EXPECT_EQ(wall.GetComponent<BoxCollider>()->Size(), glm::vec3(1.0f));
    EXPECT_TRUE(SomethingBelow(0.0f, 0.0f));
}

}  // namespace
