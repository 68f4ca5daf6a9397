/*
 * Plays levels without showing them and checks each for missing content, blocked views and whether
 * the bot can win it. Main picks a data folder and calls Run, which boots one world from the start
 * scene and plays the wanted levels in it one after another. For each level the run rebuilds the
 * environment, inspects it while it is untouched, then lets GameplayAutoplay play until there is a
 * result or the time is up. The findings come back as one Check per level, printed as a table and
 * as JSON lines, and decide the exit code. Since the world is shared, booting must succeed before
 * a level is played.
 */
#include "gameplay/LevelValidator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "core/LevelManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/GameLayers.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayAutoplay.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/SetupCharacter.h"
#include "gameplay/StageParent.h"
#include "platform/animation/AnimationController.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/outside/OutsideServices.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/resources/JsonFields.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "ui/UIManager.h"
#include "weapons/Explation.h"
#include "weapons/ExplosionController.h"
#include "weapons/Weapon.h"

namespace {

// Enemies are looked at where a player aims, at the chest; barrels at their middle.
constexpr float kEnemySightHeight = 1.0f;
// A hit this close to the end of a sight line is the target's own ground, not in the way.
constexpr float kSightSlack = 0.3f;
// A limit in frames, not seconds: 1200 steps, which is 20 game seconds if a step is a sixtieth of
// a second.
constexpr int kBootFrames = 60 * 20;

// What can hide an enemy: solid scenery. Enemies, shots, loose pieces and what shots pass through
// (trigger volumes, crate shells) are left out.
constexpr Physics::LayerMask kSceneryLayers =
    Physics::kAllLayers &
    ~(Physics::LayerBit(GameLayers::IgnoreRaycast) | Physics::LayerBit(GameLayers::Enemy) |
      Physics::LayerBit(GameLayers::Projectile) | Physics::LayerBit(GameLayers::Debris));

// A value without a name, beyond the end of the enum's name list, is given as its number, so the
// report still shows something.
std::string WeaponName(GameManager::WeaponType type) {
    const auto names = EnumNames<GameManager::WeaponType>::Get();
    const auto value = static_cast<size_t>(type);
    return value < names.size() ? names[value] : std::to_string(value);
}

// The object's path below the level's root ("Scenery/Tree3"), to name it in a message.
std::string PathInLevel(const SceneObject& object, const SceneObject* root) {
    std::string path = object.Name();
    // Stops below root, which is left out of the path; with a null root it climbs to the topmost
    // object and includes that.
    for (const SceneObject* up = object.Parent(); up != nullptr && up != root; up = up->Parent()) {
        path = up->Name() + "/" + path;
    }
    return path;
}

// Props that stand in the line of fire on purpose: a shot there sets them off.
bool InTheLineOfFireOnPurpose(const SceneObject& object) {
    // Parents are searched because the collider that was hit may sit on a child of the barrel or
    // crate.
    return object.GetComponentInParent<Explation>() != nullptr ||
           object.GetComponentInParent<ExplosionController>() != nullptr;
}

// The first scenery object on the line from eye to target, if any.
const SceneObject* Blocker(glm::vec3 eye, glm::vec3 target) {
    glm::vec3 from = eye;
    // Each pass gets past one barrel or crate. After eight of them the line counts as free, which
    // also bounds the loop.
    for (int tries = 0; tries < 8; ++tries) {
        const glm::vec3 line = target - from;
        const float length = glm::length(line);
        // Also keeps the division by length below away from zero.
        if (length <= kSightSlack) {
            return nullptr;
        }
        RaycastHit hit;
        // The ray ends kSightSlack short of the target. For a target 10 units off it is 9.7 long;
        // if it meets a barrel at 4, the next pass starts at 4.05 with 5.95 left and casts 5.65.
        if (!Physics::Raycast(from, line / length, hit, length - kSightSlack, kSceneryLayers) ||
            !hit.collider) {
            return nullptr;
        }
        const SceneObject& object = hit.collider->Object();
        if (!InTheLineOfFireOnPurpose(object)) {
            return &object;
        }
        // Starts a little beyond the hit, so that the next ray does not meet the same surface at
        // its origin.
        from = hit.point + line / length * 0.05f;
    }
    return nullptr;
}

// Owns the settings store and the world for a whole validation. Boot has to return true before
// Play is called, because Play dereferences the GameManager and LevelManager instances without a
// test.
class ValidationRun {
public:
    explicit ValidationRun(const LevelValidator::Settings& s) : settings(s) {}

    // Loads the start scene and steps it until its own first level stands. On failure it returns
    // false with the reason in error.
    bool Boot(std::string& error) {
        std::filesystem::create_directories(settings.dataDirectory);
        stored = StoredSettings::Open(settings.dataDirectory);
        if (!stored) {
            error = "cannot open the settings in " + settings.dataDirectory;
            return false;
        }
        world = std::make_unique<World>();
        world->SetSeen(false);  // the levels are played, not looked at
        world->Subsystem<SettingsStore>().Use(*stored);
        world->Subsystem<DeviceIdentity>().SetDataDirectory(settings.dataDirectory);
        // A fixed seed, so that the world's random draws begin from the same point on each run.
        world->Subsystem<Random>().Seed(11);
        LocalServiceSettings services;
        world->Subsystem<OutsideServices>().Configure(services);
        if (SceneLoader::Load(*world, SceneLoader::PathOfIndex(0)) == nullptr) {
            error = "the start scene could not be loaded";
            return false;
        }
        for (int i = 0; i < kBootFrames && !Ready(); ++i) {
            world->Step(settings.frameSeconds);
        }
        if (!Ready()) {
            error = "the game did not set up its first level";
            return false;
        }
        // The levels are played without the screens: the bot switches the controls on itself,
        // and the validator builds each level it wants.
        if (UIManager* screens = UIManager::Instance.Get()) {
            // GameplayAutoplay looks up UIManager::Instance and does the screens' part itself when
            // there is none, so the screens have to go before the first level is played.
            world->Destroy(&screens->Object());
        }
        world->Step(settings.frameSeconds);
        return true;
    }

    // The world goes while the settings store it was given is still open.
    ~ValidationRun() { world.reset(); }

    // Checks and plays one level; index counts from 0 and must lie inside the level list, which
    // Run makes sure of. The level is left standing afterwards, and the next call clears it
    // through Rebuild.
    LevelValidator::Check Play(int index) {
        GameManager& game = *GameManager::Instance;
        LevelManager& levels = *LevelManager::Instance;
        LevelValidator::Check check;
        check.index = index;
        const LevelManager::Level& entry = levels.levelControl.levels[static_cast<size_t>(index)];
        check.level = entry.ElementName;
        check.weapon = WeaponName(entry.CurrentLevelWeapon);

        // The level position is what the set-up reads: put it on this level.
        SettingsStore::Of(*world).SetInt(levels.StoredKey_LEVELINDEX, index);
        SettingsStore::Of(*world).SetInt(levels.StoredKey_ACTUALINDEX, index);
        game.StartRoutine(Rebuild(&game));
        // LevelReady can still be true of the level before, so the wait also asks for building,
        // which Rebuild holds true from its first line to its last.
        StepUntil([&] { return building == false && game.LevelReady(); }, 60 * 20);
        // A level that never stands is reported and not played; Run still goes on to the next one.
        if (!game.LevelReady()) {
            check.result = "broken";
            check.errors.push_back("the level did not finish its set-up");
            return check;
        }
        // Neither check steps a frame, so both see the level as the set-up left it, before the bot
        // has fired at anything.
        CheckContent(game, entry, check);
        CheckSight(game, check);

        // The bot joins once the first level the validator built stands; from then on it
        // switches the controls on whenever a level is ready.
        GameplayAutoplay::Settings play;
        play.quitWhenDone = false;
        play.printReports = false;
        play.rebuildAfterResult = false;
        // Called for each level, but Start adds its system to the world just once; later calls
        // only replace the settings.
        world->Subsystem<GameplayAutoplay>().Start(play);

        barrels.clear();
        for (Explation* barrel : world->FindComponents<Explation>(true)) {
            barrels.emplace_back(barrel);
        }
        // LastReport may still describe an earlier level, so its time is taken further down only
        // if LevelsEnded has risen above this count.
        const int ended = world->Subsystem<GameplayAutoplay>().LevelsEnded();
        const double start = world->Time().time;
        int barrelsBefore = 0;
        int hitsBefore = 0;
        // The condition also does the counting, once before each step. The limit is in whole
        // frames: a timeLimit of 90 with frameSeconds of 0.5 gives at most 180.
        StepUntil(
            [&] {
                // An explosion fells at once, in the frame the shot meets the barrel.
                const int barrelsNow = ExplodedBarrels();
                if (barrelsNow > barrelsBefore) {
                    // Credits the barrels with each enemy felled since the last look. If the
                    // exploded count goes from 1 to 2 while the hits go from 3 to 6, three fells
                    // are added, even if a shot caused one of them in that same frame.
                    check.barrelFells += game.CurrentHitEnemyCount - hitsBefore;
                }
                barrelsBefore = barrelsNow;
                hitsBefore = game.CurrentHitEnemyCount;
                return game.Result() != GameManager::LevelResult::None;
            },
            static_cast<int>(settings.timeLimit / settings.frameSeconds));
        check.gameTime = world->Time().time - start;
        check.enemies = game.CurrentLevelMaxEnemyCount;
        check.hits = game.CurrentHitEnemyCount;
        check.shots = game.LiveWeapon() != nullptr ? game.LiveWeapon()->ShotsFired() : 0;
        check.barrels = ExplodedBarrels();
        // A crate counts as broken once its SingleMeshObject is switched off; one without that
        // object is not counted.
        for (ExplosionController* crate : world->FindComponents<ExplosionController>(true)) {
            check.crates +=
                crate->SingleMeshObject && !crate->SingleMeshObject->ActiveSelf() ? 1 : 0;
        }
        switch (game.Result()) {
            case GameManager::LevelResult::Won:
                check.result = "won";
                break;
            case GameManager::LevelResult::Lost:
                check.result = "lost";
                break;
            case GameManager::LevelResult::None:
                // Still no result after the frame limit: the level was neither won nor lost in
                // time.
                check.result = "stuck";
                break;
        }
        // The bot's own figures count from its first frame of play, a frame after the set-up.
        if (const auto& report = world->Subsystem<GameplayAutoplay>().LastReport();
            report && world->Subsystem<GameplayAutoplay>().LevelsEnded() > ended) {
            check.gameTime = report->gameTime;
        }
        return check;
    }

private:
    // A barrel whose reference has gone empty is not counted, so the number can fall if a barrel's
    // object is destroyed.
    int ExplodedBarrels() const {
        int count = 0;
        for (const ObjectRef<Explation>& barrel : barrels) {
            count += barrel && barrel->OneTime ? 1 : 0;
        }
        return count;
    }

    // The null test on GameManager comes first because the last term goes through the same
    // instance.
    bool Ready() const {
        return GameManager::Instance.Get() != nullptr && LevelManager::Instance.Get() != nullptr &&
               GameManager::Instance->LevelReady();
    }

    // Tests done before each step, so nothing is stepped if it already holds. It is not tested
    // after the last step and the outcome is not returned, so callers look at the game's state
    // themselves.
    template <class Condition>
    void StepUntil(Condition done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            world->Step(settings.frameSeconds);
        }
    }

    // GameSetup begins only when EnriovnmentClear has run to its end. The routine spans several
    // frames and writes to this object, so the run has to outlive it.
    TimedRoutine Rebuild(GameManager* game) {
        building = true;
        co_await game->EnriovnmentClear();
        co_await game->GameSetup();
        building = false;
    }

    // Gathers the level's faults in check.errors instead of stopping at the first, so one run
    // shows as many as possible.
    void CheckContent(GameManager& game, const LevelManager::Level& entry,
                      LevelValidator::Check& check) {
        // The materials are fetched through a copy, which leaves the entry in the level list as it
        // is.
        LevelManager::Level level = entry;
        if (level.SkyboxMaterial.Get() == nullptr) {
            check.errors.push_back("no sky material at '" + level.SkyboxMaterial.path + "'");
        }
        if (level.Water.Get() == nullptr) {
            check.errors.push_back("no water material at '" + level.Water.path + "'");
        }
        if (!game.CurrentLevelParentObject) {
            check.errors.push_back("no environment at '" + level.LevelEnvrionmentPrefab.path + "'");
            // Stages() is empty without an environment, so going on would only repeat the same
            // fault in other words.
            return;
        }
        if (game.LiveWeapon() == nullptr) {
            check.errors.push_back("no weapon " + check.weapon + " was created");
        }
        const std::vector<StageParent*> stages = game.Stages();
        check.stages = static_cast<int>(stages.size());
        if (stages.empty()) {
            check.errors.push_back("the environment has no stages");
        }
        // The enemy kinds are positions in this list: with four entries, 0 to 3 are valid. An
        // empty placeholder is given -1 below and so fails the same test.
        const int kinds = static_cast<int>(LevelManager::Instance->EnemyCharacter.size());
        for (size_t i = 0; i < stages.size(); ++i) {
            const StageParent& stage = *stages[i];
            const std::string name = "stage " + std::to_string(i);
            if (stage.Waypoints().empty()) {
                check.errors.push_back(name + " has no waypoints");
            }
            if (!stage.CameraLookAtPoint) {
                check.errors.push_back(name + " has no look-at point");
            }
            if (stage.Enemys.empty()) {
                check.errors.push_back(name + " has no enemies");
            }
            for (size_t e = 0; e < stage.Enemys.size(); ++e) {
                const SetupCharacter* placeholder = stage.Enemys[e].Get();
                const int kind =
                    placeholder != nullptr ? static_cast<int>(placeholder->enemyCharacterID) : -1;
                if (kind < 0 || kind >= kinds) {
                    check.errors.push_back(name + " enemy " + std::to_string(e) +
                                           " is of no known kind");
                }
            }
            // Enemys holds the placeholders and EnemysCharacter the enemies spawned from them, so
            // the two sizes must agree. Three placeholders with two enemies read as "spawned 2 of
            // its 3 enemies".
            if (stage.EnemysCharacter.size() != stage.Enemys.size()) {
                check.errors.push_back(name + " spawned " +
                                       std::to_string(stage.EnemysCharacter.size()) + " of its " +
                                       std::to_string(stage.Enemys.size()) + " enemies");
            }
        }
        if (!stages.empty()) {
            // The gate is asked of the last stage alone; earlier stages may do without one.
            const StageParent& last = *stages.back();
            if (!last.ParadiseGateObject ||
                last.ParadiseGateObject->GetComponent<AnimationController>() == nullptr) {
                check.errors.push_back("the last stage has no gate with an animation");
            }
        }
    }

    // Looks from one point per stage, the first waypoint, at the stage's enemies and barrels. What
    // the character sees while walking between waypoints is not tested.
    void CheckSight(GameManager& game, LevelValidator::Check& check) {
        const Character* character = Character::Instance.Get();
        const glm::vec3 offset = character != nullptr ? character->CameraOffset : glm::vec3(0.0f);
        const SceneObject* root = game.CurrentLevelParentObject.Get();
        const std::vector<StageParent*> stages = game.Stages();
        const std::vector<Explation*> barrels = world->FindComponents<Explation>(true);
        for (size_t i = 0; i < stages.size(); ++i) {
            const StageParent& stage = *stages[i];
            const std::vector<SceneObject*> waypoints = stage.Waypoints();
            if (waypoints.empty()) {
                continue;
            }
            // The offset is added along the world's axes, without turning it: a waypoint at (2, 0,
            // 5) with an offset of (0, 2, -3) puts the eye at (2, 2, 2).
            const glm::vec3 eye = waypoints.front()->Position() + offset;
            const std::string where = "stage " + std::to_string(i);
            for (size_t e = 0; e < stage.Enemys.size(); ++e) {
                const SetupCharacter* placeholder = stage.Enemys[e].Get();
                // CheckContent has already reported an empty placeholder as an enemy of no known
                // kind.
                if (placeholder == nullptr) {
                    continue;
                }
                // Uses the placeholder's position, so an enemy that was not spawned still has its
                // view tested.
                const glm::vec3 spot =
                    placeholder->Object().Position() + glm::vec3(0.0f, kEnemySightHeight, 0.0f);
                if (const SceneObject* in = Blocker(eye, spot)) {
                    check.errors.push_back(where + " enemy " + std::to_string(e) +
                                           ": the view is blocked by " + PathInLevel(*in, root));
                }
            }
            for (Explation* barrel : barrels) {
                // Does not depend on the barrel: without a level root, or for a stage with no
                // parent, no barrel is looked at.
                if (root == nullptr || stage.Object().Parent() == nullptr) {
                    continue;
                }
                // A stage's barrels are those under the stage.
                bool under = false;
                // Climbs from the barrel to the top of the tree, so a barrel is tested from the
                // eye of the stage that holds it and not from the others. One outside the stages
                // is not tested.
                for (const SceneObject* up = &barrel->Object(); up != nullptr; up = up->Parent()) {
                    under = under || up == &stage.Object();
                }
                if (!under) {
                    continue;
                }
                if (const SceneObject* in = Blocker(eye, barrel->Object().Position())) {
                    check.errors.push_back(where + " barrel " +
                                           PathInLevel(barrel->Object(), root) +
                                           ": the view is blocked by " + PathInLevel(*in, root));
                }
            }
        }
    }

    LevelValidator::Settings settings;
    // Declared before world, so that members destroyed in reverse order also let the world go
    // first.
    std::unique_ptr<StoredSettings> stored;
    std::unique_ptr<World> world;
    std::vector<ObjectRef<Explation>> barrels;  // those of the level being played
    // True while Rebuild is under way.
    bool building = false;
};

}  // namespace

// Gives one line of JSON with the keys in the order written here. The time is rounded to
// milliseconds: 12.34567 becomes 12346 / 1000, that is 12.346.
std::string LevelValidator::Check::ToJson() const {
    nlohmann::ordered_json line;
    line["event"] = "level_check";
    line["level"] = level;
    line["stages"] = stages;
    line["enemies"] = enemies;
    line["weapon"] = weapon;
    line["result"] = result;
    line["game_time"] =
        JsonFieldWriter::FloatValue(static_cast<float>(std::round(gameTime * 1000.0) / 1000.0));
    line["shots"] = shots;
    line["hits"] = hits;
    line["barrels_exploded"] = barrels;
    line["barrel_fells"] = barrelFells;
    line["crates_broken"] = crates;
    line["errors"] = errors;
    return line.dump();
}

// Returns false only if the boot fails or an index is out of range; a lost, stuck or broken level
// is told through its Check. Checks made before a bad index stay in the list.
bool LevelValidator::Run(const Settings& settings, std::vector<Check>& checks, std::string& error) {
    ValidationRun run(settings);
    if (!run.Boot(error)) {
        return false;
    }
    const int count = static_cast<int>(LevelManager::Instance->levelControl.levels.size());
    std::vector<int> indices = settings.only;
    // An empty selection stands for the whole level list.
    if (indices.empty()) {
        for (int i = 0; i < count; ++i) {
            indices.push_back(i);
        }
    }
    for (int index : indices) {
        if (index < 0 || index >= count) {
            // Indices count from 0 but the message counts from 1: with 12 levels, index 12 is
            // reported as level 13.
            error = "there is no level " + std::to_string(index + 1);
            return false;
        }
        checks.push_back(run.Play(index));
    }
    return true;
}

// The heading and the rows use separate format strings, so a column's width has to be changed in
// both. A row is cut to fit the buffer, while the error texts below it go through the stream at
// full length.
std::string LevelValidator::Table(const std::vector<Check>& checks) {
    std::ostringstream out;
    char line[256];
    std::snprintf(line, sizeof line, "%-8s %6s %7s %-11s %-6s %7s %5s %4s %7s %6s %6s  %s\n",
                  "level", "stages", "enemies", "weapon", "result", "time/s", "shots", "hits",
                  "barrels", "felled", "crates", "errors");
    out << line;
    for (const Check& c : checks) {
        std::snprintf(line, sizeof line, "%-8s %6d %7d %-11s %-6s %7.1f %5d %4d %7d %6d %6d  %zu\n",
                      c.level.c_str(), c.stages, c.enemies, c.weapon.c_str(), c.result.c_str(),
                      c.gameTime, c.shots, c.hits, c.barrels, c.barrelFells, c.crates,
                      c.errors.size());
        out << line;
        for (const std::string& e : c.errors) {
            out << "    " << c.level << ": " << e << "\n";
        }
    }
    return out.str();
}

// Returns the exit code: 0 if the run got through and each checked level was won without errors,
// otherwise 1. Reports go to standard output and failures of the run itself to standard error.
int LevelValidator::Main(const std::string& dataDirectory) {
    Settings settings;
    settings.dataDirectory = dataDirectory;
    std::string made;
    if (settings.dataDirectory.empty()) {
        // The player's own settings stay untouched: the run keeps its own in a fresh folder.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "stagestrike-validate-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so pattern holds the path
        // to use once it succeeds.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "stagestrike: cannot make a folder for the run's settings\n");
            return 1;
        }
        // Stays empty when the caller named a folder, so the removal at the end touches only a
        // folder made here.
        made = settings.dataDirectory = pattern;
    }
    std::vector<Check> checks;
    std::string error;
    LevelValidator validator;
    const bool ran = validator.Run(settings, checks, error);
    if (!ran) {
        std::fprintf(stderr, "stagestrike: %s\n", error.c_str());
    }
    bool clean = true;
    // Printed after a failed run too, with the levels that were checked before it stopped.
    std::printf("%s", Table(checks).c_str());
    for (const Check& c : checks) {
        std::printf("%s\n", c.ToJson().c_str());
        clean = clean && c.result == "won" && c.errors.empty();
    }
    std::fflush(stdout);
    if (!made.empty()) {
        std::error_code ignored;
        // The run's world and settings store were local to Run and are already gone, so the folder
        // is no longer in use. A failed removal does not change the exit code.
        std::filesystem::remove_all(made, ignored);
    }
    // With no checks at all clean is still true, so ran has to be asked as well.
    return ran && clean ? 0 : 1;
}
