/*
 * Prints how projectiles move, stick and touch one another, for reading by eye. Nothing is
 * asserted, so these tests pass whatever the numbers say. Two of them load templates from the
 * project's asset directory, while the layer test keeps the fixture's own small assets.
 */
#include <gtest/gtest.h>
#include "weapons/WeaponFixture.h"
namespace {
class ZzDebug : public WeaponFixture {};
TEST_F(ZzDebug, RealAssets) {
    ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    // Needed after changing the root: a template cached under the old root could otherwise be
    // returned for the same path.
    ResourceLoader::ClearCache();
    BuildLevel({{{{0, 0, 0}}, 0}, {{{0, 0, 40}}, 0}});
    auto enemyT = ResourceLoader::Load<Template>("Characters/Enemy/Enemy1");
    SceneObject* e = enemyT->Instantiate(*world, glm::vec3(0, 0, 10), Euler::ToQuat({0, 180, 0}));
    AICharacter* ai = e->GetComponent<AICharacter>();
    game->stageDatas[0].EnemyChars.push_back(ai);
    game->stageDatas[0].EnemyChars.push_back(&SpawnEnemy(0, {9, 0, 30}, 0));
    auto wt = ResourceLoader::Load<Template>("Weapons/Pompa");
    SceneObject* w = wt->Instantiate(*world, firePoint);
    w->SetLocalPosition({0.3f, -0.33f, 0.85f});
    game->CurrentWeeaponObject = w;
    Step(2);
    // Same order as in Mount: the weapon is stepped before it is switched on.
    w->GetComponent<Weapon>()->Active = true;
    camera->Object().SetPosition({0, 1.6f, 0});
    firePoint->LookAt(glm::vec3(0, 1.3f, 10));
    Pointer::InjectDown({540, 1200});
    for (int i = 0; i < 60; ++i) {
        Step();
        // Looked up again after each step, because shots are launched and removed while the press
        // is held.
        for (Bullet* b : world->FindComponents<Bullet>())
            if (i % 3 == 0) printf("i=%d %p pos=%.2f,%.2f,%.2f stuck=%d parent=%s\n", i, (void*)b, b->Object().Position().x, b->Object().Position().y, b->Object().Position().z, b->IsStuck(), b->Object().Parent() ? b->Object().Parent()->Name().c_str() : "-");
        if (i % 3 == 0) printf("used=%d shots=%d\n", ai->Used, w->GetComponent<Weapon>()->ShotsFired());
    }
}
}
namespace {
// Counts the contacts reported to its object.
struct Log2 : Component { STAGESTRIKE_COMPONENT(Log2) int n = 0; void OnContact(const Contact&) override { ++n; } };
TEST_F(ZzDebug, Layers) {
    // A static setting, not one of this world, made before the bodies exist. The contact count
    // printed below shows whether it holds.
    Physics::SetLayersCollide(9, 9, false);
    SceneObject& a = Create("A"); a.SetLayer(9); a.AddComponent<SphereCollider>(); a.AddComponent<RigidBody>().SetUseGravity(false); auto& la = a.AddComponent<Log2>();
    SceneObject& b = Create("B"); b.SetLayer(9); b.SetPosition({0.5f, 0, 0}); b.AddComponent<SphereCollider>(); b.AddComponent<RigidBody>().SetUseGravity(false);
    Step(3);
    printf("layers collide=%d contacts=%d\n", Physics::LayersCollide(9, 9), la.n);
    auto t = ResourceLoader::Load<Template>("Projectiles/Plain");
    // The layer is changed after the projectile is built, unlike a template that carries its own.
    // The two spheres of radius 0.05 start 0.05 apart and overlap.
    SceneObject* c = t->Instantiate(*world, glm::vec3(0, 5, 0), glm::quat(1,0,0,0)); c->SetLayer(9);
    SceneObject* d = t->Instantiate(*world, glm::vec3(0.05f, 5, 0), glm::quat(1,0,0,0)); d->SetLayer(9);
    Step(3);
    printf("c stuck=%d d stuck=%d\n", c->GetComponent<Bullet>()->IsStuck(), d->GetComponent<Bullet>()->IsStuck());
}
}
namespace {
TEST_F(ZzDebug, Pellets) {
    ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    ResourceLoader::ClearCache();
    // The PROJ environment variable picks another template without a rebuild; its value is a path
    // below the asset root.
    auto t = ResourceLoader::Load<Template>(std::getenv("PROJ") ? std::getenv("PROJ") : "Projectiles/Shotgun");
    SceneObject* c = t->Instantiate(*world, glm::vec3(0, 5, 0), glm::quat(1,0,0,0));
    printf("collide 9-9 = %d, 9-2 = %d\n", Physics::LayersCollide(9, 9), Physics::LayersCollide(9, 2));
    SceneObject* d = t->Instantiate(*world, glm::vec3(0.02f, 5, 0), glm::quat(1,0,0,0));
    Step(3);
    // A template without a Zone child ends here, since the lines below dereference it.
    printf("c stuck=%d d stuck=%d\n", c->GetComponent<Bullet>()->IsStuck(), d->GetComponent<Bullet>()->IsStuck()); if (!c->Find("Zone")) return;
    auto* zb = c->Find("Zone")->GetComponent<RigidBody>();
    // Equal pointers mean the zone's collider belongs to the zone's own body and not to the
    // pellet's.
    printf("zone body in world=%d kin=%d; zone collider attached=%p own=%p\n", zb->IsInWorld(), zb->IsKinematic(), (void*)c->Find("Zone")->GetComponent<Collider>()->AttachedRigidbody(), (void*)zb);
}
}
