/*
 * Casts rays and balls into small scenes and asks spheres what they overlap, then compares the
 * answers with distances worked out from the shapes. Box sizes are full extents and positions are
 * centres, so a near face lies half the depth before the centre. The queries are static calls on
 * Physics and are not handed the scene. Several tests leave out the step between moving an object
 * and asking again, because the query itself must notice the move. Loops that build scene after
 * scene destroy the root and step first, or old colliders would answer for new ones.
 */
#include <algorithm>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/base/Log.h"

namespace {

class QueryTest : public PhysicsFixture {};

// The far box is made first, so creation order cannot pass for nearness.
TEST_F(QueryTest, ARayReportsTheNearestHitInFull) {
    SceneObject& far = MakeBox("Far", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 2.0f});
    SceneObject& near = MakeBox("Near", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 2.0f}, 1.0f);
    Body(near).SetUseGravity(false);
    (void)far;

    RaycastHit hit;
    // The direction has length 2, yet the distance below must be 4, the near face at 5 - 1.
    // Distances are in world units, not in multiples of the direction given. The offset of 0.5 and
    // 0.25 must come back in the hit point.
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.25f, 0.0f}, {0.0f, 0.0f, 2.0f}, hit));
    ExpectNear(hit.point, {0.5f, 0.25f, 4.0f}, 1e-3f);
    ExpectNear(hit.normal, {0.0f, 0.0f, -1.0f}, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_EQ(hit.collider.Get(), &ColliderOf(near));
    EXPECT_EQ(hit.rigidbody.Get(), &Body(near));

    // The hit keeps safely: once the body is gone its references read empty.
    world->Destroy(&near);
    Steps(1);
    EXPECT_TRUE(hit.collider.IsEmpty());
    EXPECT_TRUE(hit.rigidbody.IsEmpty());
    // The same hit is filled again, now by the far box with its face at 10 - 1 = 9. Its rigidbody
    // must stay empty, with nothing left over from the first cast.
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.25f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_TRUE(hit.rigidbody.IsEmpty()) << "a static collider has no body";
}

TEST_F(QueryTest, ARayStopsAtItsLengthUnlessUnlimited) {
    // The near face is at 800 - 1 = 799, so the two lengths below, 798.9 and 799.1, fall 0.1 short
    // of it and 0.1 past it.
    MakeBox("Distant", {0.0f, 0.0f, 800.0f}, {2.0f, 2.0f, 2.0f});
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 798.9f));
    EXPECT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 799.1f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit, Physics::kUnlimited));
    EXPECT_NEAR(hit.distance, 799.0f, 1e-2f) << "an unlimited ray keeps its precision";
    // Nothing stands on the -z side, so the ray finds nothing although no length limits it here by
    // hand.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}));
}

// Two targets on a line: layer 0 nearer, layer 5 farther; what each mask lets the ray meet.
struct MaskCase {
    // Appended to the failure messages to tell which case broke.
    const char* name;
    Physics::LayerMask mask;
    const char* expected;  // null: nothing
};

class LayerMaskTest : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMaskTest, TheRayMeetsOnlyTheLayersOfItsMask) {
    const MaskCase& c = GetParam();
    // The near faces are at 2.5 and 5.5, both well within the ray's length of 20, so the mask
    // alone decides which box is met.
    MakeBox("Layer0", {0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 1.0f}).SetLayer(0);
    MakeBox("Layer5", {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f}).SetLayer(5);
    RaycastHit hit;
    const bool found = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit, 20.0f, c.mask);
    if (c.expected == nullptr) {
        EXPECT_FALSE(found) << c.name;
    } else {
        // An assertion that ends the test here, since the next line reads through hit.collider and
        // needs a hit.
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(hit.collider->Object().Name(), c.expected) << c.name;
    }
}

// A nearer box on a masked layer must not block the ray: with only layer 5 in the mask, it passes
// through the box at 3 and reports the one at 6. A mask of 0 selects no layer and is not taken as
// a wish for the default.
INSTANTIATE_TEST_SUITE_P(
    Masks, LayerMaskTest,
    ::testing::Values(MaskCase{"every layer", Physics::kAllLayers, "Layer0"},
                      MaskCase{"only layer 5", Physics::LayerBit(5), "Layer5"},
                      MaskCase{"all but layer 0", ~Physics::LayerBit(0), "Layer5"},
                      MaskCase{"all but the ignore layer 2", ~Physics::LayerBit(2), "Layer0"},
                      MaskCase{"layers 0 and 5", Physics::LayerBit(0) | Physics::LayerBit(5),
                               "Layer0"},
                      MaskCase{"only layer 2", Physics::LayerBit(2), nullptr},
                      MaskCase{"no layer", 0u, nullptr}));

TEST_F(QueryTest, TheTriggerSettingDecidesWhetherQueriesSeeTriggers) {
    SceneObject& zone = MakeBox("Zone", {0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 1.0f});
    ColliderOf(zone).SetTrigger(true);
    SceneObject& wall = MakeBox("Wall", {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f});
    RaycastHit hit;

    EXPECT_TRUE(Physics::QueriesHitTriggers()) << "the default";
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.collider.Get(), &ColliderOf(zone));
    // The sphere reaches from z 3.3 to 5.7, while the zone ends at 3.5 and the wall begins at 5.5,
    // so it cuts 0.2 into each. The zone comes first in the list because it was made first.
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 4.5f}, 1.2f),
              (std::vector<Collider*>{&ColliderOf(zone), &ColliderOf(wall)}));

    // The setting is global to the queries and not an argument of each call; the same two queries
    // now have to skip the zone and find the wall alone.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.collider.Get(), &ColliderOf(wall));
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 4.5f}, 1.2f),
              std::vector<Collider*>{&ColliderOf(wall)});
}

// The ray starts at the centre of a ball of radius 1. The surface it crosses on its way out is no
// hit, so the first collider reported is the box with its face at 4.5.
TEST_F(QueryTest, ARayStartingInsideAColliderPassesOutOfIt) {
    MakeSphere("Around", {0.0f, 0.0f, 0.0f}, 1.0f);
    MakeBox("Beyond", {0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Beyond");
}

TEST_F(QueryTest, QueriesSeeWhereGameCodeMovedThingsThisFrame) {
    SceneObject& door = MakeBox("Door", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 0.2f}, 1.0f);
    Body(door).SetKinematic(true);
    // The step runs with the door at z 5. The move after it has then been seen by no step, and a
    // query going by the last step would answer 4.9 instead of 2 - 0.1 = 1.9.
    Steps(1);
    door.SetPosition({0.0f, 0.0f, 2.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f);
}

// Between two queries of one frame, a change anywhere above a collider moves it: the second
// query must not go by where the first one found things. A static or kinematic panel sits two
// levels below a rig; each case changes something, and the ray along +z must then meet the panel at
// the distance given (or nothing).
TEST_F(QueryTest, ASecondQueryOfAFrameSeesWhatMovedSinceTheFirst) {
    struct Case {
        const char* name;
        bool kinematic;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // objects of the current case as arguments.
        void (*change)(SceneObject& rig, SceneObject& arm, SceneObject& panel);
        float distance;  // 0: no hit
    };
    const Case cases[] = {
        {"rig moved", false,
         [](SceneObject& rig, SceneObject&, SceneObject&) {
             // The panel goes from z 6 to 8, and its face, half of 0.2 nearer, to 7.9.
             rig.SetPosition({0.0f, 0.0f, 2.0f});
         },
         7.9f},
        {"arm turned away", false,
         [](SceneObject&, SceneObject& arm, SceneObject&) {
             // The panel sits 1 in front of the arm, so the turn swings it 1 to the side and
             // leaves it edge-on, 0.2 thick. It covers nothing at x 0, and the ray goes by.
             arm.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
         },
         0.0f},
        {"rig scaled", false,
         [](SceneObject& rig, SceneObject&, SceneObject&) {
             // The panel's centre moves from z 6 to 3. With the depth still 0.2 the face is at
             // 2.9; a depth scaled along would put it at 2.95.
             rig.SetLocalScale({1.0f, 1.0f, 0.5f});
         },
         2.9f},  // its place follows; the shape keeps the size it was built at
        {"panel to an unseen layer", false,
         [](SceneObject&, SceneObject&, SceneObject& panel) { panel.SetLayer(5); }, 0.0f},
        {"kinematic: rig moved", true,
         [](SceneObject& rig, SceneObject&, SceneObject&) {
             rig.SetPosition({0.0f, 0.0f, -2.0f});
         },
         3.9f},
        {"kinematic: arm moved", true,
         [](SceneObject&, SceneObject& arm, SceneObject&) {
             // The arm's z offset of 5 is replaced by a height of 5. The panel then spans y 4 to
             // 6, above the ray.
             arm.SetLocalPosition({0.0f, 5.0f, 0.0f});
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SceneObject& rig = Create(std::string("Rig ") + c.name);
        SceneObject& arm = Create("Arm", &rig);
        arm.SetLocalPosition({0.0f, 0.0f, 5.0f});
        SceneObject& panel = MakeBox("Panel", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.2f},
                                     c.kinematic ? 1.0f : 0.0f, &arm);
        // The panel ends up at z 0 + 5 + 1 = 6 in the world, which gives the 5.9 each case must
        // measure before its change.
        panel.SetLocalPosition({0.0f, 0.0f, 1.0f});
        if (c.kinematic) {
            Body(panel).SetKinematic(true);
        }
        Steps(1);
        RaycastHit hit;
        // Layer 5 is left out of both queries, so the case that moves the panel there makes it
        // vanish for the second one.
        const Physics::LayerMask seen = ~Physics::LayerBit(5);
        ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit,
                                     Physics::kUnlimited, seen))
            << c.name;
        EXPECT_NEAR(hit.distance, 5.9f, 1e-3f) << c.name;
        c.change(rig, arm, panel);
        // No step runs between the change and this query; adding one would let the test pass
        // without the query noticing anything.
        const bool found = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit,
                                            Physics::kUnlimited, seen);
        EXPECT_EQ(found, c.distance > 0.0f) << c.name;
        if (found && c.distance > 0.0f) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        }
        // The panel has to go along with its rig. One left at 2.9 by the scaled case would answer
        // the first ray of the next case, which expects 5.9.
        world->Destroy(&rig);
        Steps(1);
    }
}

TEST_F(QueryTest, OverlapFindsExactlyTheCollidersWithinTheRadiusInCreationOrder) {
    // Centres at distance d from the query point; each ball of radius 0.25 reaches to d - 0.25.
    SceneObject& outside = MakeSphere("Outside", {0.0f, 0.0f, 2.4f}, 0.25f);   // reaches 2.15
    SceneObject& edge = MakeSphere("Edge", {-2.2f, 0.0f, 0.0f}, 0.25f, 1.0f);  // reaches 1.95
    SceneObject& inside = MakeSphere("Inside", {0.0f, 1.0f, 0.0f}, 0.25f, 1.0f);
    Body(inside).SetKinematic(true);
    SceneObject& block = MakeBox("Block", {0.0f, -2.45f, 0.0f}, {1.0f, 1.0f, 1.0f});  // top 1.95
    SceneObject& corner = MakeBox("Corner", {1.6f, 1.6f, 0.0f}, {0.5f, 0.5f, 0.5f});  // 1.91 off
    // One body with two colliders, of which the arm reaches to 1.25 and the hand only to 2.75.
    // Just the arm may be listed, so colliders are judged one by one and not by the body they
    // belong to.
    SceneObject& body = Create("Body");
    body.SetPosition({5.0f, 0.0f, 0.0f});
    body.AddComponent<RigidBody>();
    SceneObject& arm = MakeSphere("Arm", {1.5f, 0.0f, 0.0f}, 0.25f, 0.0f, &body);
    SceneObject& hand = MakeSphere("Hand", {3.0f, 0.0f, 0.0f}, 0.25f, 0.0f, &body);
    // Without gravity the three steps below leave everything in place, and the second query must
    // repeat the first answer in the same order.
    for (RigidBody* b : world->FindComponents<RigidBody>()) {
        b->SetUseGravity(false);
    }
    (void)outside;
    (void)hand;

    // The order is that of the calls above, with the outside ball and the hand left out.
    const std::vector<Collider*> expected = {&ColliderOf(edge), &ColliderOf(inside),
                                             &ColliderOf(block), &ColliderOf(corner),
                                             &ColliderOf(arm)};
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.0f), expected);
    Steps(3);
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.0f), expected) << "the same next time";
    // Only the inside ball comes nearer than 1, to 0.75; the next nearest is the arm at 1.25.
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f),
              std::vector<Collider*>{&ColliderOf(inside)});
    // The block spans y -2.95 to -1.95, so the point at -2 lies within it. Zero is a valid radius
    // here, unlike for a sphere cast.
    EXPECT_EQ(Physics::OverlapSphere({0.0f, -2.0f, 0.0f}, 0.0f),
              std::vector<Collider*>{&ColliderOf(block)})
        << "a radius of 0 asks what holds the point";
    EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.0f, ~Physics::LayerBit(0)),
              std::vector<Collider*>{});
}

// Input that makes no query: an error line and no result.
struct BadQueryCase {
    const char* name;
    // Returns whether anything was found, so false is the wanted answer in each case.
    bool (*query)();
    const char* reported;
};

class BadQueryTest : public QueryTest, public ::testing::WithParamInterface<BadQueryCase> {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_P(BadQueryTest, IsReportedAndFindsNothing) {
    // The box spans -25 to 25 on each axis. The origin of the overlap cases is inside it, and the
    // rays start 5 above its top, so an empty result is not due to an empty scene.
    MakeBox("Everywhere", {0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f});
    // The capture has to exist before the query runs, as it is then asked for the error line.
    Log::Capture log;
    EXPECT_FALSE(GetParam().query()) << GetParam().name;
    EXPECT_TRUE(log.ContainsError(GetParam().reported)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadQueryTest,
    ::testing::Values(BadQueryCase{"zero direction",
                                   [] {
                                       // A zero vector cannot be normalised, so it names no
                                       // direction to cast in.
                                       return Physics::Raycast({0, 30, 0}, {0, 0, 0});
                                   },
                                   "Raycast"},
                      BadQueryCase{"NaN origin",
                                   [] {
                                       return Physics::Raycast({kNaN, 30, 0}, {0, -1, 0});
                                   },
                                   "Raycast"},
                      BadQueryCase{"negative length",
                                   [] {
                                       return Physics::Raycast({0, 30, 0}, {0, -1, 0}, -1.0f);
                                   },
                                   "Raycast"},
                      BadQueryCase{"NaN radius",
                                   [] {
                                       // Negated so that an empty list counts as nothing found,
                                       // matching the ray cases.
                                       return !Physics::OverlapSphere({0, 0, 0}, kNaN).empty();
                                   },
                                   "OverlapSphere"},
                      BadQueryCase{"negative radius",
                                   [] {
                                       return !Physics::OverlapSphere({0, 0, 0}, -2.0f).empty();
                                   },
                                   "OverlapSphere"}));

}  // namespace

namespace {

// A ball of radius 0.5 swept along +z from the origin, with a wall whose near face is at z 4.
class SphereCastTest : public PhysicsFixture {};

TEST_F(SphereCastTest, ABallStopsWhereItFirstTouchesASolidCollider) {
    SceneObject& wall = MakeBox("Wall", {0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 2.0f});
    SceneObject& zone = MakeBox("Zone", {0.0f, 0.0f, 2.0f}, {4.0f, 4.0f, 1.0f});
    ColliderOf(zone).SetTrigger(true);
    RaycastHit hit;
    // The ball's centre travels 4 - 0.5 = 3.5 until its front touches the wall. The distance is
    // that of the centre, while the hit point lies on the wall at z 4. The zone at z 1.5 to 2.5 is
    // crossed on the way.
    ASSERT_TRUE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 3.0f}, hit, 20.0f));
    EXPECT_EQ(hit.collider.Get(), &ColliderOf(wall)) << "trigger volumes are never met";
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    ExpectNear(hit.point, {0.0f, 0.0f, 4.0f}, 0.02f);
    ExpectNear(hit.normal, {0.0f, 0.0f, -1.0f}, 1e-2f);

    // With 3.4 to travel the ball's front gets to 3.9, 0.1 short of the wall.
    EXPECT_FALSE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 3.4f))
        << "too short to reach";
    // The wall ends at x 2. This ball reaches in to 2.1 and misses; the one at 2.4 below reaches
    // 1.9 and touches.
    EXPECT_FALSE(Physics::SphereCast({2.6f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 20.0f))
        << "passes beside the wall";
    EXPECT_TRUE(Physics::SphereCast({2.4f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 20.0f))
        << "a ray would miss, the ball grazes the edge";
    wall.SetLayer(5);
    EXPECT_FALSE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 20.0f,
                                     ~Physics::LayerBit(5)));
}

TEST_F(SphereCastTest, ABallStartingInsideAColliderLeavesIt) {
    MakeBox("Around", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    MakeBox("Beyond", {0.0f, 0.0f, 6.0f}, {2.0f, 2.0f, 2.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.3f, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Beyond");
    // The far box's face is at 5, less the radius of 0.3. The surrounding box, which spans -1 to
    // 1, gives no hit at distance 0.
    EXPECT_NEAR(hit.distance, 4.7f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 1.0f}, hit))
        << "a ball needs a size";
}

}  // namespace

namespace {

class RayOrderTest : public PhysicsFixture {};

// A ray meets things in the broadphase's order, not by distance; whatever that order, the
// nearest hit wins, also that of a kinematic panel game code has just moved a little in front of
// the nearest wall (within the slack the broadphase keeps around its box) or far behind them.
TEST_F(RayOrderTest, TheNearestHitWinsWhateverOrderTheRayMeetsThingsIn) {
    struct Move {
        // Centre of the panel; its face is 0.1 nearer.
        float panelZ;
        float distance;
        bool panelHit;
    };
    const Move moves[] = {
        {2.995f, 2.895f, true},  // 5 mm nearer than the wall, a move of 4.5 cm
        {2.0f, 1.9f, true},
        {40.0f, 2.9f, false},
        {3.03f, 2.9f, false},  // just behind the wall's face again
    };
    // Making the panel before or after the walls varies the order in which the colliders enter the
    // world, and the results must be the same.
    for (const bool panelFirst : {true, false}) {
        SceneObject& scene = Create(panelFirst ? "Panel made first" : "Panel made last");
        SceneObject* panel = nullptr;
        const auto makePanel = [&] {
            panel = &MakeBox("Panel", {0.0f, 0.0f, 3.04f}, {2.0f, 2.0f, 0.2f}, 1.0f, &scene);
            Body(*panel).SetKinematic(true);
        };
        if (panelFirst) {
            makePanel();
        }
        for (int wall = 0; wall < 8; ++wall) {
            // The wall faces stand at 2.9, 4.9 and so on to 16.9, so a hit on a wrong wall is off
            // by at least 2.
            MakeBox("Wall", {0.0f, 0.0f, 3.0f + 2.0f * wall}, {2.0f, 2.0f, 0.2f}, 0.0f, &scene);
        }
        if (!panelFirst) {
            makePanel();
        }
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
        EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
        for (const Move& move : moves) {
            // Moves build on each other without a step in between: the panel goes from 3.04 to
            // 2.995, 2, 40 and then back to 3.03.
            panel->SetPosition({0.0f, 0.0f, move.panelZ});
            ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
            // The tolerance must stay well under the 5 mm between 2.895 and 2.9, or a hit on the
            // wall would pass for one on the panel.
            EXPECT_NEAR(hit.distance, move.distance, 2e-4f)
                << scene.Name() << ", panel at " << move.panelZ;
            EXPECT_EQ(&hit.collider->Object() == panel, move.panelHit)
                << scene.Name() << ", panel at " << move.panelZ;
        }
        world->Destroy(&scene);
        Steps(1);
    }
}

}  // namespace
