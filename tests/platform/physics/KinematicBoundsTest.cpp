#include "PhysicsFixture.h"

namespace {

class KinematicBoundsTest : public PhysicsFixture {
public:
    void OneStep() { Steps(1); }

protected:
    // Whatever is along the ray that passes over the place the ball is dropped onto.
    static void Look() {
        RaycastHit hit;
        Physics::Raycast({5.0f, 5.0f, -5.0f}, {0.0f, -1.0f, 1.0f}, hit);
    }
};

// A kinematic platform is brought under a ball hanging in the air, in the ways game code moves
// an animated part between steps: with queries (which bring the broadphase up to date at once)
// or without, back and forth, re-added to the world. The ball must land on it where it now is;
// a step that went by bounds taken at an earlier pose lets the ball fall through.
TEST_F(KinematicBoundsTest, ABallLandsOnAKinematicPlatformWhereverGameCodeLastPutIt) {
    struct Case {
        const char* name;
        void (*bring)(SceneObject& platform, KinematicBoundsTest& test);
    };
    const glm::vec3 under{5.0f, 0.0f, 0.0f};
    const Case cases[] = {
        {"moved, no query",
         [](SceneObject& platform, KinematicBoundsTest&) {
             platform.SetPosition({5.0f, 0.0f, 0.0f});
         }},
        {"moved, then a query",
         [](SceneObject& platform, KinematicBoundsTest&) {
             platform.SetPosition({5.0f, 0.0f, 0.0f});
             Look();
         }},
        {"a query, then moved",
         [](SceneObject& platform, KinematicBoundsTest&) {
             Look();
             platform.SetPosition({5.0f, 0.0f, 0.0f});
         }},
        {"moved with a query, moved on, moved back",
         [](SceneObject& platform, KinematicBoundsTest& test) {
             platform.SetPosition({5.0f, 0.0f, 0.0f});
             Look();
             platform.SetPosition({9.0f, 0.0f, 0.0f});
             test.OneStep();
             platform.SetPosition({5.0f, 0.0f, 0.0f});
         }},
        {"slid a little each frame, a query each frame",
         [](SceneObject& platform, KinematicBoundsTest& test) {
             // Moves smaller than the broadphase's slack around a box.
             for (float x = 3.0f; x < 5.0f; x += 0.01f) {
                 platform.SetPosition({x, 0.0f, 0.0f});
                 Look();
                 test.OneStep();
             }
             platform.SetPosition({5.0f, 0.0f, 0.0f});
         }},
        {"moved with a query, dynamic and kinematic again",
         [](SceneObject& platform, KinematicBoundsTest&) {
             platform.SetPosition({5.0f, 0.0f, 0.0f});
             Look();
             Body(platform).SetKinematic(false);
             Body(platform).SetKinematic(true);
         }},
        {"moved with a query, to another layer",
         [](SceneObject& platform, KinematicBoundsTest&) {
             platform.SetPosition({5.0f, 0.0f, 0.0f});
             Look();
             platform.SetLayer(3);
         }},
    };
    for (const Case& c : cases) {
        SceneObject& platform = MakeBox(std::string("Platform, ") + c.name, {0.0f, 0.0f, 0.0f},
                                        {2.0f, 0.2f, 2.0f}, 1.0f);
        Body(platform).SetKinematic(true);
        SceneObject& ball = MakeSphere("Ball", under + glm::vec3(0.0f, 3.0f, 0.0f), 0.25f, 1.0f);
        Body(ball).SetUseGravity(false);
        Steps(2);
        Look();
        Steps(1);

        c.bring(platform, *this);
        Body(ball).SetUseGravity(true);
        Seconds(2.0f);

        EXPECT_NEAR(ball.Position().y, 0.35f, 0.02f) << c.name << ": resting on the platform";
        EXPECT_NEAR(ball.Position().x, under.x, 0.05f) << c.name;
        world->Destroy(&platform);
        world->Destroy(&ball);
        Steps(1);
    }
}

// A trigger that rides on a kinematic body is its own object in Bullet; moved to the ball with
// a query between, the step must still find the ball inside it.
TEST_F(KinematicBoundsTest, ATriggerRidingAKinematicBodyMeetsWhatItIsMovedOnto) {
    for (const bool query : {false, true}) {
        SceneObject& carrier = Create(query ? "Carrier, a query" : "Carrier, no query");
        carrier.AddComponent<RigidBody>().SetKinematic(true);
        SceneObject& zone = MakeSphere("Zone", {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, &carrier);
        ColliderOf(zone).SetTrigger(true);
        ContactLog& log = zone.AddComponent<ContactLog>();
        SceneObject& ball = MakeSphere("Ball", {5.0f, 3.0f, 0.0f}, 0.25f, 1.0f);
        Body(ball).SetUseGravity(false);
        Steps(2);
        Look();
        Steps(1);
        ASSERT_TRUE(log.triggers.empty());

        carrier.SetPosition({5.0f, 3.0f, 0.0f});
        if (query) {
            Look();
        }
        Steps(1);
        ASSERT_EQ(log.triggers.size(), 1u) << (query ? "a query" : "no query");
        EXPECT_EQ(log.triggers[0], &ColliderOf(ball));
        world->Destroy(&carrier);
        world->Destroy(&ball);
        Steps(1);
    }
}

}  // namespace
