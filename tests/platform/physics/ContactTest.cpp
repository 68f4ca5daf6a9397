#include "PhysicsFixture.h"

namespace {

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, ASphereLandingOnTheGroundIsOneContactForEachSide) {
    SceneObject& ground = MakeGround();
    ContactLog& groundLog = ground.AddComponent<ContactLog>();
    SceneObject& ball = MakeSphere("Ball", {1.0f, 2.0f, -1.0f}, 0.5f, 1.0f);
    ContactLog& ballLog = ball.AddComponent<ContactLog>();

    // Falling, landing and three seconds of lying there.
    Seconds(4.0f);

    ASSERT_EQ(ballLog.contacts.size(), 1u);
    const ContactLog::Heard& byBall = ballLog.contacts[0];
    EXPECT_EQ(byBall.otherCollider, &ColliderOf(ground));
    EXPECT_EQ(byBall.otherBody, nullptr) << "the ground is static";
    EXPECT_EQ(byBall.otherObject, &ground);
    ExpectNear(byBall.point, {1.0f, 0.0f, -1.0f}, 0.02f);
    ExpectNear(byBall.normal, {0.0f, 1.0f, 0.0f}, 0.01f);  // from the ground towards the ball

    ASSERT_EQ(groundLog.contacts.size(), 1u);
    const ContactLog::Heard& byGround = groundLog.contacts[0];
    EXPECT_EQ(byGround.otherCollider, &ColliderOf(ball));
    EXPECT_EQ(byGround.otherBody, &Body(ball));
    EXPECT_EQ(byGround.otherObject, &ball);
    ExpectNear(byGround.normal, {0.0f, -1.0f, 0.0f}, 0.01f);
    EXPECT_DOUBLE_EQ(byGround.time, byBall.time) << "both sides hear it after the same step";
}

TEST_F(ContactTest, EachNewTouchIsANewContact) {
    MakeGround();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, 1.0f);
    ContactLog& log = ball.AddComponent<ContactLog>();
    Seconds(1.0f);
    ASSERT_EQ(log.contacts.size(), 1u);

    Body(ball).SetVelocity({0.0f, 4.0f, 0.0f});  // up and back down
    Seconds(2.0f);
    EXPECT_EQ(log.contacts.size(), 2u);

    ball.SetPosition({0.0f, 1.5f, 0.0f});  // lifted by game code, dropped again
    Seconds(2.0f);
    EXPECT_EQ(log.contacts.size(), 3u);
}

TEST_F(ContactTest, ABodyHearsTheContactsOfItsChildColliders) {
    SceneObject& ground = MakeGround();
    ContactLog& groundLog = ground.AddComponent<ContactLog>();
    SceneObject& body = Create("Body");
    body.SetPosition({0.0f, 2.0f, 0.0f});
    body.AddComponent<RigidBody>();
    ContactLog& bodyLog = body.AddComponent<ContactLog>();
    SceneObject& foot = MakeBox("Foot", {0.0f, 1.5f, 0.0f}, {1.0f, 0.2f, 1.0f}, 0.0f, &body);
    ContactLog& footLog = foot.AddComponent<ContactLog>();

    Seconds(3.0f);

    ASSERT_EQ(footLog.contacts.size(), 1u);
    ASSERT_EQ(bodyLog.contacts.size(), 1u);
    EXPECT_EQ(bodyLog.contacts[0].otherCollider, &ColliderOf(ground));
    ASSERT_EQ(groundLog.contacts.size(), 1u);
    EXPECT_EQ(groundLog.contacts[0].otherCollider, &ColliderOf(foot));
    EXPECT_EQ(groundLog.contacts[0].otherBody, &Body(body));
    EXPECT_EQ(groundLog.contacts[0].otherObject, &body) << "the hit lands on the body's object";
    EXPECT_NEAR(foot.Position().y, 0.1f, 0.01f);
}

// A trigger reports one entry per collider that comes into it, to both sides, whichever of the
// two moves.
struct EntryCase {
    const char* name;
    bool triggerMoves;   // a projectile's zone, or a volume standing in the level
    bool visitorIsBody;  // a kinematic body moved by game code, or a falling dynamic one
};

class TriggerEntryTest : public PhysicsFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TriggerEntryTest, IsReportedOnceToBothSides) {
    const EntryCase& c = GetParam();
    // The visitor: a standing enemy's bone (kinematic), or a falling crate (dynamic).
    SceneObject& visitor =
        MakeBox("Visitor", {0.0f, c.visitorIsBody ? 1.0f : 4.0f, 0.0f}, {0.4f, 1.0f, 0.4f}, 1.0f);
    Body(visitor).SetKinematic(c.visitorIsBody);
    ContactLog& visitorLog = visitor.AddComponent<ContactLog>();

    // The trigger: a zone on a projectile flying past, or a volume standing in the visitor's way.
    SceneObject* shot = nullptr;
    SceneObject* zone = nullptr;
    if (c.triggerMoves) {
        shot = &MakeSphere("Shot", {-6.0f, 1.0f, 1.0f}, 0.05f, 0.1f);
        Body(*shot).SetUseGravity(false);
        Body(*shot).SetVelocity({10.0f, 0.0f, 0.0f});
        zone = &MakeSphere("Zone", {-6.0f, 1.0f, 1.0f}, 1.5f, 0.0f, shot);
    } else {
        zone = &MakeBox("Volume", {c.visitorIsBody ? 3.0f : 0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
    }
    ColliderOf(*zone).SetTrigger(true);
    ContactLog& zoneLog = zone->AddComponent<ContactLog>();
    ContactLog* shotLog = shot != nullptr ? &shot->AddComponent<ContactLog>() : nullptr;

    for (int i = 0; i < 150; ++i) {
        if (!c.triggerMoves && c.visitorIsBody) {
            visitor.SetPosition(visitor.Position() + glm::vec3(0.05f, 0.0f, 0.0f));  // walks
        }
        Steps(1);
    }

    ASSERT_EQ(zoneLog.triggers.size(), 1u) << c.name;
    EXPECT_EQ(zoneLog.triggers[0], &ColliderOf(visitor));
    ASSERT_EQ(visitorLog.triggers.size(), 1u);
    EXPECT_EQ(visitorLog.triggers[0], &ColliderOf(*zone));
    EXPECT_TRUE(visitorLog.contacts.empty()) << "a trigger is not a contact";
    if (shotLog != nullptr) {
        EXPECT_EQ(shotLog->triggers.size(), 1u) << "the zone's body hears it too";
        EXPECT_TRUE(shotLog->contacts.empty()) << "the shot itself passed the visitor";
        EXPECT_GT(shot->Position().x, 6.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerEntryTest,
                         ::testing::Values(EntryCase{"zone flies into a standing body", true, true},
                                           EntryCase{"body walks into a volume", false, true},
                                           EntryCase{"body falls through a volume", false, false}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return std::to_string(info.index);
                         });

// A trigger asks only whether something touches it, so an overlap is not measured for its depth;
// entries must still come exactly once per visit: a capsule (an enemy's bone) held deep inside
// for a second is one entry, taken out and brought back is a second one, and one that stops
// 3 mm short of the trigger's face touches it as well.
TEST_F(ContactTest, ACapsuleInsideATriggerIsOneEntryPerVisit) {
    struct Case {
        const char* name;
        bool boxTrigger;  // else a ball
        bool dynamicVisitor;
    };
    const Case cases[] = {
        {"kinematic capsule in a box", true, false},
        {"kinematic capsule in a ball", false, false},
        {"capsule body in a box", true, true},
    };
    for (const Case& c : cases) {
        SceneObject& scene = Create(c.name);
        SceneObject& zone =
            c.boxTrigger ? MakeBox("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 0.0f, &scene)
                         : MakeSphere("Zone", {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, &scene);
        ColliderOf(zone).SetTrigger(true);
        ContactLog& log = zone.AddComponent<ContactLog>();
        SceneObject& bone = Create("Bone", &scene);
        bone.SetPosition({5.0f, 0.0f, 0.0f});
        RigidBody& body = bone.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetKinematic(!c.dynamicVisitor);
        CapsuleCollider& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(0.6f);
        const auto placeAt = [&](const glm::vec3& where) {
            bone.SetPosition(where);
            body.SetVelocity({0.0f, 0.0f, 0.0f});
        };
        Steps(2);
        EXPECT_TRUE(log.triggers.empty()) << c.name;

        for (int i = 0; i < 50; ++i) {  // wandering about deep inside
            placeAt({0.01f * (i % 7), 0.02f * (i % 5), 0.0f});
            Steps(1);
        }
        EXPECT_EQ(log.triggers.size(), 1u) << c.name << ": inside";
        placeAt({3.0f, 0.0f, 0.0f});
        Steps(5);
        placeAt({0.2f, 0.0f, 0.0f});
        Steps(5);
        EXPECT_EQ(log.triggers.size(), 2u) << c.name << ": out and in again";
        placeAt({3.0f, 0.0f, 0.0f});
        Steps(5);
        placeAt({1.103f, 0.0f, 0.0f});  // its side 3 mm from the zone's face
        Steps(5);
        EXPECT_EQ(log.triggers.size(), 3u) << c.name << ": near enough to touch";
        world->Destroy(&scene);
        Steps(1);
    }
}

TEST_F(ContactTest, TriggersPushNothing) {
    SceneObject& volume = MakeBox("Volume", {0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    ColliderOf(volume).SetTrigger(true);
    SceneObject& ball = MakeSphere("Ball", {0.0f, 3.0f, 0.0f}, 0.5f, 1.0f);
    Seconds(2.0f);
    EXPECT_LT(ball.Position().y, -5.0f);
}

TEST_F(ContactTest, DisabledComponentsHearNothing) {
    MakeGround();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 1.0f, 0.0f}, 0.5f, 1.0f);
    ContactLog& log = ball.AddComponent<ContactLog>();
    log.SetEnabled(false);
    Seconds(1.0f);
    EXPECT_TRUE(log.contacts.empty());
}

TEST_F(ContactTest, LayersTheMatrixSeparatesPassThroughEachOther) {
    SceneObject& ground = MakeGround();
    ground.SetLayer(4);
    SceneObject& ghost = MakeSphere("Ghost", {0.0f, 1.0f, 0.0f}, 0.5f, 1.0f);
    ghost.SetLayer(3);
    ContactLog& ghostLog = ghost.AddComponent<ContactLog>();
    SceneObject& ball = MakeSphere("Ball", {3.0f, 1.0f, 0.0f}, 0.5f, 1.0f);
    ball.SetLayer(3);

    Physics::SetLayersCollide(3, 4, false);
    EXPECT_FALSE(Physics::LayersCollide(4, 3));
    Seconds(1.0f);
    EXPECT_LT(ghost.Position().y, -0.5f);
    EXPECT_TRUE(ghostLog.contacts.empty());

    // Moved to a layer that collides, the other ball is caught as it falls.
    ball.SetPosition({3.0f, 1.0f, 0.0f});
    ball.SetLayer(0);
    Seconds(1.0f);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.01f);
}

// What a projectile does when it sticks: inside its own contact it goes kinematic, switches its
// collider off and hangs itself under what it hit.
class Sticker : public Component {
public:
    STAGESTRIKE_COMPONENT(Sticker)
    void OnContact(const Contact& contact) override {
        ++heard;
        Object().GetComponent<RigidBody>()->SetKinematic(true);
        Object().GetComponent<Collider>()->SetEnabled(false);
        before = Object().Position();
        Object().SetParent(contact.otherObject, true);
        after = Object().Position();
    }
    int heard = 0;
    glm::vec3 before{0.0f};
    glm::vec3 after{0.0f};
};

TEST_F(ContactTest, AProjectileSticksIntoWhatItHitsAndStaysWhereItStuck) {
    MakeGround();
    SceneObject& crate = MakeBox("Crate", {0.0f, 1.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 20.0f);
    Body(crate).SetUseGravity(false);
    SceneObject& shot = MakeSphere("Shot", {-3.0f, 1.5f, 0.0f}, 0.05f, 0.05f);
    Body(shot).SetUseGravity(false);
    Body(shot).SetCollisionDetectionMode(CollisionDetection::Continuous);
    Body(shot).SetVelocity({40.0f, 0.0f, 0.0f});
    Sticker& sticker = shot.AddComponent<Sticker>();

    Steps(10);
    ASSERT_EQ(sticker.heard, 1);
    EXPECT_EQ(shot.Parent(), &crate);
    ExpectNear(sticker.after, sticker.before, 1e-5f);
    const glm::vec3 offset = crate.InverseTransformPoint(shot.Position());
    EXPECT_LT(shot.Position().x, -0.45f);

    // The crate is knocked down and rolls; the shot goes with it, stuck in the same place.
    Body(crate).SetUseGravity(true);
    Body(crate).SetAngularVelocity({0.0f, 0.0f, 3.0f});
    Seconds(2.0f);
    ExpectNear(crate.InverseTransformPoint(shot.Position()), offset, 1e-4f);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.02f);
}

}  // namespace
