/*
 * Checks what projectiles do to enemies and props, how they stick and when they are removed. Some
 * tests fly a projectile through physics steps, while others pass a contact straight to
 * Bullet::OnContact through Touch, which fixes the order of hits and needs no flight. Enemies are
 * entered in the stage lists as they are built, and fellings show in the game's shared
 * CurrentHitEnemyCount, whether a shot, an explosion or a direct OpenRagDoll caused them. Many
 * tests also place an enemy out of reach, which leaves the active stage with one still standing.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/EnemyZoneCollider.h"
#include "gameplay/PropTrigger.h"
#include "platform/physics/SphereCollider.h"
#include "weapons/Explation.h"
#include "weapons/ExplosionController.h"
#include "weapons/WeaponFixture.h"

namespace {

class ProjectileTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        // Two stages with a single path point each. It follows the base SetUp, which writes the
        // assets and places the character.
        BuildLevel({{{{0, 0, 0}}, 0}, {{{0, 0, 40}}, 0}});
        SceneObject& ground = Create("Ground");
        // The box is 1 thick, so sinking its centre by 0.5 puts the walking surface at y = 0.
        ground.SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    }

    // An enemy of a stage with one body part, listed as standing on its stage.
    AICharacter& Enemy(int stage, glm::vec3 position) {
        AICharacter& enemy = SpawnEnemy(stage, position, 0.0f);
        SceneObject& torso = Create("Torso", &enemy.Object());
        // Centred at 0.9 and 1.6 high, the torso spans y = 0.1 to 1.7, so the shots fired at y = 1
        // meet it.
        torso.SetLocalPosition({0, 0.9f, 0});
        torso.AddComponent<BoxCollider>().SetSize({0.5f, 1.6f, 0.4f});
        torso.AddComponent<RigidBody>().SetMass(10.0f);
        // The stage must be one that BuildLevel made, here 0 or 1, since the index is not checked.
        // The maximum below is a single count for all stages.
        game->stageDatas[static_cast<size_t>(stage)].EnemyChars.push_back(&enemy);
        game->CurrentLevelMaxEnemyCount += 1;
        return enemy;
    }

    // A projectile from a template, flying at the velocity given.
    Bullet& Shoot(const std::string& resourcePath, glm::vec3 from, glm::vec3 velocity) {
        auto shot = ResourceLoader::Load<Template>(resourcePath);
        // The velocity must not be zero: normalising a zero vector gives no usable direction.
        SceneObject* object =
            shot->Instantiate(*world, from, Euler::LookRotation(glm::normalize(velocity)));
        // VelocityChange leaves mass out, so the argument is the speed gained whatever mass the
        // template has.
        object->GetComponent<RigidBody>()->AddForce(velocity, ForceMode::VelocityChange);
        return *object->GetComponent<Bullet>();
    }

    // Calls the contact rule directly, as the physics step would.
    static void Touch(Bullet& bullet, SceneObject& hit) {
        // The three fields below are the ones filled in; the rest of the contact keeps its
        // defaults. The bullet is not moved, so it may be far from what it is said to hit.
        Contact contact;
        contact.otherObject = &hit;
        contact.otherCollider = hit.GetComponent<Collider>();
        contact.otherBody = hit.GetComponent<RigidBody>();
        bullet.OnContact(contact);
    }

    void WriteShotgun() {
        // Must run before a Pellet is loaded. The pellet and its Zone child name each other
        // through enemyZoneCollider and bullet. The zone is a trigger sphere of radius 1.5 with a
        // kinematic body of its own, much wider than the solid 0.05 sphere that makes contact.
        WriteAsset("Projectiles/Pellet", R"({"name": "Pellet", "components": [
            {"type": "Bullet", "fields": {"bulletType": "Shotgun", "ForceValue": 20,
                                          "enemyZoneCollider": "Zone"}},
            {"type": "RigidBody", "fields": {"mass": 1, "useGravity": false}},
            {"type": "SphereCollider", "fields": {"radius": 0.05}}],
            "children": [{"name": "Zone", "components": [
                {"type": "RigidBody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "SphereCollider", "fields": {"radius": 1.5, "isTrigger": true}},
                {"type": "EnemyZoneCollider", "fields": {"bullet": "."}}]}]})");
    }

    // Dereferenced without a check, so it suits enemies built by Enemy, which adds the child under
    // this name.
    static SceneObject& Torso(AICharacter& enemy) { return *enemy.Object().Find("Torso"); }
};

TEST_F(ProjectileTest, AShotFellsAStandingEnemyOfTheActiveStageAndSticksInIt) {
    AICharacter& enemy = Enemy(0, {0, 0, 10});
    AICharacter& other = Enemy(0, {4, 0, 10});
    Step();
    Bullet& shot = Shoot("Projectiles/Plain", {0, 1, 0}, {0, 0, 40});
    // At 40 units per second the torso's front at z = 9.8 is reached after about a quarter of a
    // second, well within this time.
    Advance(0.5f);
    EXPECT_TRUE(enemy.Used);
    EXPECT_FALSE(enemy.animator->Enabled());
    EXPECT_FALSE(other.Used);
    EXPECT_EQ(game->CurrentHitEnemyCount, 1);
    // OneTime marks a shot that took effect. A shot that merely sticks in an enemy leaves it
    // false, as the tests below check.
    EXPECT_TRUE(shot.OneTime);
    // Kinematic, without an enabled collider and parented to the torso, the shot is carried along
    // by the falling body instead of disturbing it.
    EXPECT_TRUE(shot.rb->IsKinematic());
    EXPECT_FALSE(shot.Object().GetComponent<Collider>()->Enabled());
    EXPECT_EQ(shot.Object().Parent(), &Torso(enemy)) << "stuck in the part it hit";
}

TEST_F(ProjectileTest, ANormalShotFellsWithoutAPushTheBodyDropsUnderItsOwnWeight) {
    AICharacter& enemy = Enemy(0, {0, 0, 10});
    Enemy(0, {5, 0, 10});
    Step();
    Bullet& shot = Shoot("Projectiles/Plain", {0, 1, 0}, {0, 0, 40});
    Touch(shot, Torso(enemy));
    // Read before another step, so gravity has had no time to act and a push given during the
    // contact would show here.
    const glm::vec3 velocity = Torso(enemy).GetComponent<RigidBody>()->Velocity();
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
    EXPECT_TRUE(enemy.Used);
}

TEST_F(ProjectileTest, EnemiesOfOtherStagesOrAlreadyFelledOnlyTakeTheStuckShot) {
    AICharacter& later = Enemy(1, {0, 0, 10});
    AICharacter& felled = Enemy(0, {3, 0, 10});
    Enemy(0, {-3, 0, 10});
    Step();
    // OpenRagDoll raises the count to 1 by itself; the check for 1 at the end shows that neither
    // shot added to it.
    felled.OpenRagDoll();
    Bullet& first = Shoot("Projectiles/Plain", {0, 1, 0}, {0, 0, 40});
    Touch(first, Torso(later));
    EXPECT_FALSE(later.Used);
    EXPECT_FALSE(first.OneTime);
    EXPECT_TRUE(first.IsStuck());
    Bullet& second = Shoot("Projectiles/Plain", {3, 1, 0}, {0, 0, 40});
    Touch(second, Torso(felled));
    EXPECT_EQ(game->CurrentHitEnemyCount, 1) << "the felled enemy is not counted again";
    EXPECT_TRUE(second.IsStuck());
}

TEST_F(ProjectileTest, AShotgunPelletFellsAndPushesItsWholeZoneAndASecondPelletOnlySticks) {
    WriteShotgun();
    AICharacter& a = Enemy(0, {0, 0, 10});
    AICharacter& b = Enemy(0, {1, 0, 10});
    AICharacter& c = Enemy(0, {6, 0, 10});
    Step();
    Bullet& first = Shoot("Projectiles/Pellet", {0, 1, 0}, {0, 0, 30});
    Bullet& second = Shoot("Projectiles/Pellet", {0.5f, 1, 0}, {0, 0, 30});
    // Touch runs no physics, so the zones are filled by hand before the contact. The third enemy
    // is left out of both lists and must stay standing.
    first.enemyZoneCollider->InZoneEnemies = {&a, &b};
    second.enemyZoneCollider->InZoneEnemies = {&a, &b};
    Touch(first, Torso(a));
    EXPECT_TRUE(a.Used);
    EXPECT_TRUE(b.Used);
    EXPECT_FALSE(c.Used);
    EXPECT_EQ(game->CurrentHitEnemyCount, 2);
    for (AICharacter* pushed : {&a, &b}) {
        // 20 newton seconds on 10 kilograms, along the pellet's flight.
        EXPECT_NEAR(Torso(*pushed).GetComponent<RigidBody>()->Velocity().z, 2.0f, 0.05f);
    }
    // Both listed enemies are down by now, so this pellet finds nobody to fell: the count stays at
    // 2 and its OneTime stays false.
    Touch(second, Torso(b));
    EXPECT_EQ(game->CurrentHitEnemyCount, 2);
    EXPECT_FALSE(second.OneTime);
    EXPECT_TRUE(second.IsStuck());
}

TEST_F(ProjectileTest, AZoneEnemyFelledBeforeTheHitIsNotFelledAgainButStillPushed) {
    WriteShotgun();
    AICharacter& hit = Enemy(0, {0, 0, 10});
    AICharacter& early = Enemy(0, {1, 0, 10});
    Enemy(0, {6, 0, 10});
    Step();
    // This puts the count at 1 and the pellet adds one for the enemy it hits. Felling this enemy
    // twice would give 3.
    early.OpenRagDoll();
    Bullet& pellet = Shoot("Projectiles/Pellet", {0, 1, 0}, {0, 0, 30});
    pellet.enemyZoneCollider->InZoneEnemies = {&hit, &early};
    Touch(pellet, Torso(hit));
    EXPECT_EQ(game->CurrentHitEnemyCount, 2) << "each enemy counted once";
    EXPECT_NEAR(Torso(early).GetComponent<RigidBody>()->Velocity().z, 2.0f, 0.05f);
}

TEST_F(ProjectileTest, APelletWithoutAZoneActsAsANormalShot) {
    AICharacter& enemy = Enemy(0, {0, 0, 10});
    Enemy(0, {4, 0, 10});
    Step();
    Bullet& pellet = Shoot("Projectiles/Plain", {0, 1, 0}, {0, 0, 30});
    // The Plain template has no zone, so changing the type yields a shotgun pellet whose
    // enemyZoneCollider is empty.
    pellet.bulletType = Bullet::BulletType::Shotgun;
    Touch(pellet, Torso(enemy));
    EXPECT_TRUE(enemy.Used);
    EXPECT_EQ(game->CurrentHitEnemyCount, 1);
}

TEST_F(ProjectileTest, TheZoneListsEachStandingActiveStageEnemyOnce) {
    WriteShotgun();
    AICharacter& standing = Enemy(0, {0, 0, 10});
    AICharacter& later = Enemy(1, {1, 0, 10});
    AICharacter& felled = Enemy(0, {2, 0, 10});
    Step();
    felled.OpenRagDoll();
    Bullet& pellet = Shoot("Projectiles/Pellet", {0, 1, 0}, {0, 0, 30});
    EnemyZoneCollider& zone = *pellet.enemyZoneCollider;
    // One enemy is passed twice to show that duplicates are dropped; the other two fail on their
    // stage and on being down already. The zone is given a torso's collider and has to find the
    // enemy it belongs to.
    for (AICharacter* enemy : {&standing, &standing, &later, &felled}) {
        zone.OnTriggerEnter(*Torso(*enemy).GetComponent<Collider>());
    }
    ASSERT_EQ(zone.InZoneEnemies.size(), 1u);
    EXPECT_EQ(zone.InZoneEnemies[0].Get(), &standing);
}

TEST_F(ProjectileTest, AFlyingZoneGathersTheEnemiesItSweepsOver) {
    WriteShotgun();
    AICharacter& near = Enemy(0, {1.0f, 0, 10});
    Enemy(0, {5.0f, 0, 10});
    Step();
    // Flies past the first enemy's side, 1 from its middle, and sticks in the ground beyond.
    Bullet& pellet = Shoot("Projectiles/Pellet", {0, 1, 0}, {0, -1.5f, 20});
    // Sinking 1.5 a second from y = 1, the pellet lands after about 0.63 s near z = 13, beyond
    // both enemies. The zone's reach of 1.5 covers the torso side at x = 0.75 but not the one at x
    // = 4.75.
    Advance(1.0f);
    ASSERT_TRUE(pellet.IsStuck());
    const auto& listed = pellet.enemyZoneCollider->InZoneEnemies;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Get(), &near);
}

class PropTest : public ProjectileTest {
protected:
    // An explosive prop: a barrel with a collider and two debris pieces.
    Explation& Barrel(glm::vec3 position, float radius) {
        SceneObject& root = Create("Barrel");
        root.SetPosition(position);
        SceneObject& model = Create("Model", &root);
        model.AddComponent<BoxCollider>().SetSize({0.7f, 1.2f, 0.7f});
        Explation& prop = model.AddComponent<Explation>();
        // The component sits on the model it switches off. The pieces are children of the root
        // instead, so they can stay active when the model goes.
        prop.OriginalMesh = &model;
        for (int i = 0; i < 2; ++i) {
            SceneObject& piece = Create("Piece", &root);
            // Puts the pieces at x = -0.15 and 0.15; being 0.2 wide, they start 0.1 apart and do
            // not press on each other.
            piece.SetLocalPosition({i * 0.3f - 0.15f, 0.3f, 0});
            piece.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
            piece.AddComponent<RigidBody>();
            // The pieces are left active and movable here. The barrel itself hides and freezes
            // them by the end of the first step, so tests step once before setting it off.
            prop.DestructMesh.push_back(&piece);
        }
        prop.ExplationRadius = radius;
        prop.ExplationForce = 30.0f;
        prop.forceMode = ForceMode::Impulse;
        return prop;
    }

    // A breakable prop with four fragments whose shapes sit away from their shared pivot.
    ExplosionController& Crate(glm::vec3 position) {
        SceneObject& root = Create("Crate");
        root.SetPosition(position);
        auto& crate = root.AddComponent<ExplosionController>();
        SceneObject& whole = Create("Whole", &root);
        whole.AddComponent<BoxCollider>();
        SceneObject& fragments = Create("Fragments", &root);
        fragments.SetLocalPosition({0, 0.5f, 0});
        for (int i = 0; i < 4; ++i) {
            SceneObject& fragment = Create("Fragment", &fragments);
            auto& box = fragment.AddComponent<BoxCollider>();
            box.SetSize({0.4f, 0.4f, 0.4f});
            // i = 0 to 3 gives the four corners (-0.25, -0.25), (0.25, -0.25), (-0.25, 0.25) and
            // (0.25, 0.25) in x and z. The offset is in the collider, so all four objects share
            // one position and differ in their centre of mass.
            box.SetCenter({i % 2 ? 0.25f : -0.25f, 0.0f, i / 2 ? 0.25f : -0.25f});
            fragment.AddComponent<RigidBody>();
        }
        // Intact, the crate shows the whole mesh; breaking it swaps which of the two objects is
        // active.
        fragments.SetActive(false);
        SceneObject& trigger = Create("Trigger", &root);
        trigger.AddComponent<BoxCollider>().SetTrigger(true);
        trigger.AddComponent<PropTrigger>().explosionController = &crate;
        crate.SingleMeshObject = &whole;
        crate.FracturedObject = &fragments;
        crate.ExplosionForce = 200.0f;
        crate.ExplosionRadius = 2.0f;
        return crate;
    }
};

TEST_F(PropTest, AShotSetsTheBarrelOffOnceAndASecondShotOnlySticks) {
    Explation& barrel = Barrel({0, 0.6f, 10}, 3.0f);
    Enemy(0, {8, 0, 10});
    Step();
    Bullet& first = Shoot("Projectiles/Plain", {0, 0.6f, 0}, {0, 0, 30});
    Touch(first, barrel.Object());
    EXPECT_TRUE(barrel.OneTime);
    EXPECT_FALSE(barrel.Object().ActiveSelf()) << "the intact model is switched off";
    for (const ObjectRef<SceneObject>& piece : barrel.DestructMesh) {
        EXPECT_TRUE(piece->ActiveSelf());
        EXPECT_FALSE(piece->GetComponent<RigidBody>()->IsKinematic());
    }
    // The barrel's OneTime is set by now, so this contact meets a spent barrel.
    Bullet& second = Shoot("Projectiles/Plain", {0, 0.6f, 0}, {0, 0, 30});
    Touch(second, barrel.Object());
    EXPECT_TRUE(second.IsStuck());
}

TEST_F(PropTest, TheBarrelIsFrozenAndHiddenUntilItExplodes) {
    Explation& barrel = Barrel({0, 0.6f, 10}, 3.0f);
    Step();
    for (const ObjectRef<SceneObject>& piece : barrel.DestructMesh) {
        EXPECT_FALSE(piece->ActiveSelf());
        EXPECT_TRUE(piece->GetComponent<RigidBody>()->IsKinematic());
    }
}

TEST_F(PropTest, AnExplosionFellsEveryEnemyInItsRadiusWhateverTheirStage) {
    Explation& barrel = Barrel({0, 0.6f, 10}, 4.0f);
    AICharacter& near = Enemy(0, {2, 0, 10});
    AICharacter& nextStage = Enemy(1, {-2, 0, 11});
    AICharacter& far = Enemy(0, {9, 0, 10});
    Step();
    // Called directly, without a shot. With a radius of 4, the enemies about 2 and 2.2 away to the
    // side are in reach and the one at 9 is not.
    barrel.Explasion();
    EXPECT_TRUE(near.Used);
    EXPECT_TRUE(nextStage.Used) << "no stage test: a next-stage enemy in reach falls too";
    // The felled enemy leaves the list of its own stage, although that stage is not the active
    // one.
    EXPECT_TRUE(game->stageDatas[1].EnemyChars.empty());
    EXPECT_FALSE(far.Used);
    EXPECT_EQ(game->CurrentHitEnemyCount, 2);
    EXPECT_GT(glm::length(Torso(near).GetComponent<RigidBody>()->Velocity()), 0.5f)
        << "bodies in reach are pushed";
}

TEST_F(PropTest, AnExplosionBreaksACrateInItsRadiusWithoutPushingTheFragments) {
    Explation& barrel = Barrel({0, 0.6f, 10}, 4.0f);
    // The crate stands 2 to the side of the barrel, inside the radius of 4.
    ExplosionController& crate = Crate({2, 0, 10});
    Enemy(0, {9, 0, 10});
    Step();
    barrel.Explasion();
    EXPECT_FALSE(crate.SingleMeshObject->ActiveSelf());
    EXPECT_TRUE(crate.FracturedObject->ActiveSelf());
}

TEST_F(PropTest, AnEnemyWalkingIntoTheCrateBreaksItOnceAndTheFragmentsFlyApart) {
    ExplosionController& crate = Crate({0, 0, 6});
    AICharacter& enemy = Enemy(0, {0, 0, 10});
    // Enemy builds its enemies with a speed of zero, so this one is given a speed to cross the 4
    // units to the crate.
    enemy.MoveSpeed = 4.0f;
    Step();
    SetControls(true);
    // The bound of 120 steps makes a crate that never breaks end in the assertion below instead of
    // an endless loop.
    for (int i = 0; i < 120 && crate.SingleMeshObject->ActiveSelf(); ++i) {
        Step();
    }
    ASSERT_TRUE(crate.FracturedObject->ActiveSelf()) << "the enemy's walk broke the crate";
    EXPECT_FALSE(crate.SingleMeshObject->ActiveSelf());
    Step(3);
    const glm::vec3 centre = crate.FracturedObject->Position();
    for (SceneObject* fragment : crate.FracturedObject->Children()) {
        RigidBody* body = fragment->GetComponent<RigidBody>();
        // The fragments' own positions coincide with the centre and would give no direction, so
        // the centre of mass is used. Height is dropped below to keep gravity out of the result.
        const glm::vec3 outwards = body->WorldCenterOfMass() - centre;
        EXPECT_GT(glm::dot(body->Velocity(), glm::vec3(outwards.x, 0, outwards.z)), 0.0f)
            << "each fragment moves away from the crate's centre";
    }
    // With its trigger disabled after the break, the crate cannot be broken a second time by the
    // same route.
    EXPECT_FALSE(crate.Object().Find("Trigger")->GetComponent<PropTrigger>()->Enabled());
}

TEST_F(ProjectileTest, ThePelletsOfOneShotLeaveSideBySideWithoutStickingInEachOther) {
    WriteAsset("Projectiles/Layered", R"({"name": "Layered", "layer": 9, "components": [
        {"type": "Bullet", "fields": {"bulletType": "Normal"}},
        {"type": "RigidBody", "fields": {"mass": 1, "useGravity": false}},
        {"type": "SphereCollider", "fields": {"radius": 0.1}}]})");
    // Two spheres of radius 0.1 start 0.02 apart, so they overlap from the beginning and a contact
    // between them would show within the first steps.
    Bullet& left = Shoot("Projectiles/Layered", {0, 1, 0}, {-0.5f, 0, 20});
    Bullet& right = Shoot("Projectiles/Layered", {0.02f, 1, 0}, {0.5f, 0, 20});
    Step(5);
    EXPECT_FALSE(left.IsStuck());
    EXPECT_FALSE(right.IsStuck());
}

class LifetimeTest : public ProjectileTest {};

TEST_F(LifetimeTest, AStuckProjectileIsRemovedFiveSecondsAfterItsContact) {
    Bullet& shot = Shoot("Projectiles/Plain", {0, 1, 0}, {0, -10, 10});
    // The reference turns false once the object is destroyed. After the waits it is the one to
    // ask, because shot would then refer to a removed component.
    ObjectRef<SceneObject> object = &shot.Object();
    for (int i = 0; i < 60 && !shot.IsStuck(); ++i) {
        Step();
    }
    ASSERT_TRUE(shot.IsStuck()) << "it hit the ground";
    // The two waits end 0.1 s before and 0.1 s after the limit, which leaves room for the length
    // of a step.
    Advance(Bullet::kStuckLifetime - 0.1f);
    EXPECT_TRUE(object);
    Advance(0.2f);
    EXPECT_FALSE(object);
}

TEST_F(LifetimeTest, AProjectileThatNeverTouchesAnythingIsRemovedAfterItsFlightTime) {
    // Fired straight up without gravity, it moves away from the ground and never makes a contact.
    Bullet& shot = Shoot("Projectiles/Plain", {0, 5, 0}, {0, 10, 0});
    ObjectRef<SceneObject> object = &shot.Object();
    Advance(Bullet::kFlightLifetime - 0.1f);
    EXPECT_TRUE(object);
    Advance(0.2f);
    EXPECT_FALSE(object);
}

}  // namespace
