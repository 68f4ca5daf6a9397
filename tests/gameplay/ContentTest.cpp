/*
 * Loads the shipped templates and checks them against what the game code expects of weapons,
 * enemies, levels and the level list. Each test places the objects in the fixture's world, steps
 * it so that animation and physics run, reads the outcome and destroys them before the next case.
 * The level list is judged in two passes: first a small record is made of each level, then the
 * records are compared with each other.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"
#include "gameplay/SetupCharacter.h"
#include "platform/physics/Joint.h"
#include "platform/render/Material.h"
#include "platform/scene/Random.h"
#include "weapons/Bullet.h"
#include "weapons/Explation.h"
#include "weapons/Weapon.h"

namespace {

// The game's own templates under assets/: what the levels are made of keeps the contracts the
// code relies on.
class ContentTest : public GameplayFixture {
protected:
    // The base fixture goes first, then the loader is pointed at the shipped assets. Clearing the
    // cache after that makes a path that was already loaded be read again from the new root.
    void SetUp() override {
        GameplayFixture::SetUp();
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
        ResourceLoader::ClearCache();
    }

    // Returns null when the template cannot be loaded, so callers assert on the result before
    // using it. The object lives in the world until the caller destroys it.
    SceneObject* Make(const std::string& path, glm::vec3 position = glm::vec3(0.0f)) {
        std::shared_ptr<Template> made = ResourceLoader::Load<Template>(path);
        return made ? made->Instantiate(*world, position, glm::quat(1, 0, 0, 0)) : nullptr;
    }
};

TEST_F(ContentTest, EveryWeaponTemplateDescribesItselfAndFiresThroughItsAnimation) {
    struct Case {
        const char* name;
        GameManager::WeaponType type;
        size_t muzzles;
    };
    // Name and type are listed apart because they need not match: CameraWeapon is of type
    // CameraGun.
    const Case cases[] = {{"Drill", GameManager::WeaponType::Drill, 1},
                          {"Toster", GameManager::WeaponType::Toster, 2},
                          {"SiliconeGun", GameManager::WeaponType::SiliconeGun, 1},
                          {"Puncher", GameManager::WeaponType::Puncher, 1},
                          {"Pompa", GameManager::WeaponType::Pompa, 3},
                          {"CameraWeapon", GameManager::WeaponType::CameraGun, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Weapons/") + c.name;
        std::shared_ptr<Template> made = ResourceLoader::Load<Template>(path);
        ASSERT_NE(made, nullptr);
        // Describe works from the template alone, so the weapon's type and name can be read before
        // anything is placed in the world.
        std::unique_ptr<Weapon> entry = Weapon::Describe(*made);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->weaponType, c.type);
        EXPECT_EQ(entry->ResourcesName, c.name) << "the game flow loads it by this name";

        SceneObject* object = made->Instantiate(*world, firePoint);
        // Set before the first Step, so the weapon is already the current one when it first runs.
        game->CurrentWeeaponObject = object;
        Step();
        Weapon& weapon = *object->GetComponent<Weapon>();
        EXPECT_EQ(weapon.FireRayPoint.size(), c.muzzles);
        EXPECT_GT(weapon.MagazineCapacity, 0);
        EXPECT_EQ(weapon.BulletCount, weapon.MagazineCapacity);
        ASSERT_TRUE(weapon.animator);
        EXPECT_TRUE(weapon.animator->IsInState(weapon.IdleAnimationName));
        weapon.Active = true;
        Input().InjectDown({540, 1200});
        Advance(1.5f);
        Input().InjectUp({540, 1200});
        Step();
        // One shot would also come from an animation that never hands back, so two are needed to
        // show the full round from idle to shoot and back.
        EXPECT_GE(weapon.ShotsFired(), 2) << "holding fires again after the shoot animation";
        Advance(3.0f);
        EXPECT_TRUE(weapon.animator->IsInState(weapon.IdleAnimationName)) << "back to idle";
        world->Destroy(object);
        // Shots left over from this weapon are removed as well, so the next weapon starts in a
        // world without them.
        for (Bullet* shot : world->FindComponents<Bullet>(true)) {
            world->Destroy(&shot->Object());
        }
        Step();
    }
}

TEST_F(ContentTest, EnemiesAreRagdollsThatFallAndComeToRestInOnePiece) {
    SceneObject& ground = Create("Ground");
    // A box one unit high centred at -0.5 has its top at y = 0, the height at which the enemies
    // are placed and from which the lying body is measured.
    ground.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    for (const char* kind : {"Characters/Enemy/Enemy1", "Characters/Enemy/EnemySchoolBoss"}) {
        SCOPED_TRACE(kind);
        SceneObject* enemy = Make(kind, {0, 0, 10});
        ASSERT_NE(enemy, nullptr);
        AICharacter& character = *enemy->GetComponent<AICharacter>();
        Step();
        ASSERT_GE(character.rigidbodies.size(), 10u) << "about ten body parts";
        ASSERT_TRUE(character.animator);
        for (const char* parameter : {"Idle", "Walk", "Attack"}) {
            character.animator->GetBool(parameter);
        }
        EXPECT_TRUE(character.Body);
        EXPECT_TRUE(character.Face);
        EXPECT_TRUE(character.DeathBodyMaterial.Get() != nullptr);

        // An enemy made by hand belongs to no stage, so it is entered as the only one of a single
        // stage before it falls.
        game->stageDatas = {GameManager::StageData{{&character}}};
        character.OpenRagDoll();
        // Four seconds leave time both to fall and to stop moving, as the checks below need the
        // two.
        Advance(4.0f);
        float highest = 0.0f;
        for (const ObjectRef<RigidBody>& part : character.rigidbodies) {
            // The highest centre of mass over all parts decides, so one part still propped up is
            // enough to fail the check for lying down.
            highest = std::max(highest, part->WorldCenterOfMass().y);
            EXPECT_LT(glm::length(part->Velocity()), 0.3f) << part->Object().Name() << " at rest";
        }
        EXPECT_LT(highest, 0.6f) << "the body lies on the ground";
        for (Joint* joint : enemy->GetComponentsInChildren<Joint>(true)) {
            // The two anchors are one point of the joint as seen from each of its bodies. A gap
            // between them means the joint has been pulled apart.
            EXPECT_LT(glm::distance(joint->WorldAnchor(), joint->ConnectedWorldAnchor()), 0.1f)
                << joint->Object().Name() << " holds together";
        }
        world->Destroy(enemy);
        Step();
    }
}

TEST_F(ContentTest, TheFirstLevelsHaveTwoTwoAndThreeStagesReadyToPlay) {
    struct Case {
        const char* path;
        size_t stages;
    };
    for (const Case c :
         {Case{"Levels/Level1", 2}, Case{"Levels/Level2", 2}, Case{"Levels/Level3", 3}}) {
        SCOPED_TRACE(c.path);
        SceneObject* level = Make(c.path);
        ASSERT_NE(level, nullptr);
        auto* controller = level->GetComponent<EnvrionmentController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->stageParents.size(), c.stages);
        for (size_t i = 0; i < c.stages; ++i) {
            StageParent& stage = *controller->stageParents[i];
            EXPECT_FALSE(stage.Waypoints().empty());
            EXPECT_TRUE(stage.CameraLookAtPoint);
            ASSERT_TRUE(stage.EnemysParent);
            EXPECT_FALSE(stage.EnemysParent->Children().empty()) << "stage " << i;
            // The level holds placeholders instead of finished enemies, and each needs the
            // SetupCharacter component that says which enemy belongs there.
            for (SceneObject* placeholder : stage.EnemysParent->Children()) {
                EXPECT_NE(placeholder->GetComponent<SetupCharacter>(), nullptr);
            }
            EXPECT_TRUE(stage.Floor);
        }
        // The gate is looked for on the last stage alone.
        StageParent& last = *controller->stageParents.back();
        ASSERT_TRUE(last.ParadiseGateObject);
        AnimationController* gate = last.ParadiseGateObject->GetComponent<AnimationController>();
        ASSERT_NE(gate, nullptr);
        Step();
        // The trigger is set between two steps: the first lets the new controller start, the
        // second lets it act on the trigger. The gate must be in Open after that single step.
        gate->SetTrigger("Gate");
        Step();
        EXPECT_TRUE(gate->IsInState("Open"));
        world->Destroy(level);
        Step();
    }
}

// What one level of the shipped list is made of, read from its template.
struct LevelMakeUp {
    // The record holds copies of plain values and no references to scene objects, because each
    // environment is destroyed before the levels are compared.
    GameManager::WeaponType weapon = GameManager::WeaponType::None;
    std::string floor;
    std::string sky;
    size_t stages = 0;
    int enemies = 0;
    int lastStageBosses = 0;
    int barrels = 0;
    bool bothKinds = false;
};

TEST_F(ContentTest, TheListRisesInDifficultyAndPlaysEveryWeaponInEveryKindOfPlace) {
    // The fixture's level manager takes the shipped list (a second manager would remove itself).
    SceneObject* managerObject = Make("Managers/LevelManager");
    ASSERT_NE(managerObject, nullptr);
    ASSERT_NE(managerObject->GetComponent<LevelManager>(), nullptr);
    // The list is taken over right after the manager is made, before any Step could let the second
    // manager remove itself.
    levels->levelControl = managerObject->GetComponent<LevelManager>()->levelControl;
    LevelManager& list = *levels;
    ASSERT_GE(list.levelControl.levels.size(), 30u);
    std::vector<LevelMakeUp> made;
    for (LevelManager::Level& level : list.levelControl.levels) {
        SCOPED_TRACE(level.ElementName);
        SceneObject* environment = Make(level.LevelEnvrionmentPrefab.path);
        ASSERT_NE(environment, nullptr);
        auto* controller = environment->GetComponent<EnvrionmentController>();
        ASSERT_NE(controller, nullptr);
        LevelMakeUp m;
        m.weapon = level.CurrentLevelWeapon;
        m.sky = level.SkyboxMaterial.path;
        m.stages = controller->stageParents.size();
        ASSERT_GT(m.stages, 0u);
        // The first stage's floor stands for the kind of place. The assertion above makes front()
        // valid here.
        m.floor = controller->stageParents.front()->FloorMaterial.path;
        std::set<int> kinds;
        for (size_t i = 0; i < m.stages; ++i) {
            for (SceneObject* placeholder : controller->stageParents[i]->EnemysParent->Children()) {
                const auto kind = placeholder->GetComponent<SetupCharacter>()->enemyCharacterID;
                kinds.insert(static_cast<int>(kind));
                ++m.enemies;
                // Bosses are counted in the last stage only: with three stages that is i = 2.
                // Those in earlier stages still add to the enemies and the kinds.
                if (i + 1 == m.stages && kind == LevelManager::EnemyCharacterID::EnemySchoolBoss) {
                    ++m.lastStageBosses;
                }
            }
        }
        m.bothKinds = kinds.size() == 2;
        m.barrels = static_cast<int>(environment->GetComponentsInChildren<Explation>(true).size());
        made.push_back(m);
        // Each environment is gone before the next is made, so the levels never stand in the world
        // together.
        world->Destroy(environment);
        Step();
    }

    std::map<GameManager::WeaponType, std::vector<size_t>> byWeapon;
    std::set<std::string> floors, skies;
    int withBarrels = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        // Levels are added in rising order, so the front of each list is the first level with that
        // weapon.
        byWeapon[made[i].weapon].push_back(i);
        floors.insert(made[i].floor);
        skies.insert(made[i].sky);
        withBarrels += made[i].barrels > 0 ? 1 : 0;
        EXPECT_GE(made[i].stages, 2u) << i;
        EXPECT_LE(made[i].stages, 5u) << i;
        // The first level has none before it to compare with.
        if (i > 0) {
            EXPECT_GE(made[i].stages, made[i - 1].stages) << "stages never fall, level " << i + 1;
        }
        // Indices 4, 9, 14 and so on are levels 5, 10 and 15. Each must have more bosses in its
        // last stage than the level just before, which always exists here as i is at least 4.
        if ((i + 1) % 5 == 0) {
            EXPECT_GT(made[i].lastStageBosses, made[i - 1].lastStageBosses)
                << "level " << i + 1 << " is a boss level";
        }
    }
    EXPECT_EQ(made.front().stages, 2u);
    EXPECT_EQ(made.back().stages, 5u);
    EXPECT_GT(made.back().enemies, made.front().enemies);
    EXPECT_TRUE(
        std::any_of(made.begin(), made.end(), [](const LevelMakeUp& m) { return m.bothKinds; }));
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        // A weapon no level uses gets an empty list from operator[], and the size assertion then
        // stops the test before front() is read.
        const std::vector<size_t>& levels = byWeapon[static_cast<GameManager::WeaponType>(type)];
        ASSERT_GE(levels.size(), 3u) << "each weapon is the weapon of three levels or more";
        EXPECT_LT(levels.front(), 10u) << "each weapon is met within the first ten levels";
    }
    EXPECT_GE(floors.size(), 5u) << "five kinds of place at least";
    EXPECT_EQ(skies.size(), made.size()) << "every level has a sky of its own";
    // At least a third of the levels have barrels. Multiplying avoids the rounding of an integer
    // division: 31 levels need 11, while 31 / 3 would ask for 10.
    EXPECT_GE(withBarrels * 3, static_cast<int>(made.size()));

    // Past the end of the list every level may come back, but never twice in a row.
    world->Subsystem<Random>().Seed(3);
    // Valid indices end at size - 1, so this value is the first one past the list.
    list.ActualIndex = static_cast<int32_t>(made.size());
    std::set<int> drawn;
    for (int i = 0; i < 2000; ++i) {
        const int before = list.LevelIndex;
        list.NextLevel();
        EXPECT_NE(list.LevelIndex, before);
        drawn.insert(list.LevelIndex);
    }
    // With the seed fixed the draws are the same on each run, and 2000 of them are plenty for
    // every level to turn up at least once.
    EXPECT_EQ(drawn.size(), made.size());
}

}  // namespace
