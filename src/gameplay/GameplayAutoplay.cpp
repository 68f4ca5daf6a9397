#include "gameplay/GameplayAutoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "core/AppValueController.h"
#include "core/GameRun.h"
#include "core/LevelManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/base/Log.h"
#include "platform/input/Pointer.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/resources/JsonFields.h"
#include "ui/UIManager.h"
#include "weapons/Explation.h"
#include "weapons/Weapon.h"

namespace {

// How hard the bot corrects its aim each frame: the share of the remaining angle it drags for,
// and the most it moves the finger in one frame (logical pixels).
constexpr float kSteerGain = 0.6f;
constexpr float kMaxDragPerFrame = 60.0f;
// A press that has not felled its enemy in this long (game seconds) is lifted and made again,
// as a player who has lost the aim would.
constexpr double kRepressSeconds = 2.5;
// Where the bot aims on a body without parts: this high above its feet (world units).
constexpr float kChestHeight = 1.2f;
// A barrel is worth a shot when this many standing enemies are well inside its blast (the share
// of its radius), and it is no nearer the character than this (a blast at the feet is no help).
constexpr int kEnemiesForABarrel = 2;
constexpr float kBarrelReach = 0.75f;
constexpr float kBarrelNearest = 5.0f;

float ShortestDegrees(float from, float to) {
    return GameManager::AngleLerp({from, 0.0f, 0.0f}, {to, 0.0f, 0.0f}, 1.0f).x - from;
}

// The middle of an enemy's heaviest body part (its chest), where a player would aim.
glm::vec3 AimPoint(const AICharacter& enemy) {
    const RigidBody* heaviest = nullptr;
    for (const ObjectRef<RigidBody>& part : enemy.rigidbodies) {
        if (part && (heaviest == nullptr || part->Mass() > heaviest->Mass())) {
            heaviest = part.Get();
        }
    }
    if (heaviest != nullptr) {
        return heaviest->WorldCenterOfMass();
    }
    return enemy.Object().Position() + glm::vec3(0.0f, kChestHeight, 0.0f);
}

// Clears the level and builds the next one, as a result screen's reload does.
TimedRoutine Rebuild(GameManager* game) {
    co_await game->EnriovnmentClear();
    co_await game->GameSetup();
}

}  // namespace

std::string GameplayAutoplay::LevelReport::ToJson() const {
    nlohmann::ordered_json line;
    line["event"] = "level_end";
    line["level"] = level;
    line["result"] = won ? "won" : "lost";
    line["game_time"] =
        JsonFieldWriter::FloatValue(static_cast<float>(std::round(gameTime * 1000.0) / 1000.0));
    line["shots"] = shots;
    line["enemies"] = enemies;
    line["coins"] = coins;
    return line.dump();
}

GameplayAutoplay::GameplayAutoplay(World& w) : world(w) {}

GameplayAutoplay::~GameplayAutoplay() {
    if (system != 0) {
        world.RemoveSystem(system);
    }
    // A run that ends before the level was cleared still reports it.
    if (reportPending) {
        Report();
    }
}

void GameplayAutoplay::Start(const Settings& value) {
    settings = value;
    if (system == 0) {
        system = world.AddSystem(FramePhase::BeforeTick, [this] { Update(); });
        Log::Info("GameplayAutoplay: playing through the pointer");
    }
}

void GameplayAutoplay::Update() {
    GameManager* game = GameManager::Instance.Get();
    if (game == nullptr) {
        Release();
        return;
    }
    TrackLevel(*game);
    Play(*game);
}

void GameplayAutoplay::TrackLevel(GameManager& game) {
    PlayerAimController* aim = PlayerAimController::Instance.Get();
    const LevelManager* levels = LevelManager::Instance.Get();
    const AppValueController* values = AppValueController::Instance.Get();
    const bool screens = UIManager::Instance.Get() != nullptr;
    const double now = world.Time().time;

    switch (phase) {
        case Phase::Waiting:
            if (!game.LevelReady() || game.Result() != GameManager::LevelResult::None ||
                aim == nullptr) {
                return;
            }
            if (!aim->Active && !screens && !rebuilding) {
                // No menu to press play on: the controls go on once the level stands.
                aim->Active = true;
                if (Weapon* weapon = game.LiveWeapon()) {
                    weapon->Active = true;
                }
            }
            if (aim->Active) {
                phase = Phase::Playing;
                rebuilding = false;
                playStartedAt = now;
                coinsAtStart = values != nullptr ? values->MONEY : 0;
                current = LevelReport{};
                barrels.clear();
                for (Explation* barrel : world.FindComponents<Explation>()) {
                    barrels.emplace_back(barrel);
                }
                current.level = levels != nullptr ? levels->ActualIndex + 1 : 0;
                Log::Info("GameplayAutoplay: level " + std::to_string(current.level) + " on");
            }
            return;
        case Phase::Playing:
            if (game.Result() == GameManager::LevelResult::None) {
                return;
            }
            phase = Phase::Ended;
            current.won = game.Result() == GameManager::LevelResult::Won;
            current.gameTime = now - playStartedAt;
            current.shots = game.LiveWeapon() != nullptr ? game.LiveWeapon()->ShotsFired() : 0;
            current.enemies = game.CurrentHitEnemyCount;
            reportPending = true;
            Log::Info("GameplayAutoplay: level " + std::to_string(current.level) +
                      (current.won ? " won" : " lost") + " after " +
                      std::to_string(current.gameTime) + " s");
            Release();
            if (!screens) {
                Report();
                phase = Phase::Waiting;
                if (settings.levels > 0 && levelsEnded >= settings.levels) {
                    if (GameRun* run = world.FindSubsystem<GameRun>();
                        run != nullptr && settings.quitWhenDone) {
                        run->RequestQuit(0);
                    }
                    return;
                }
                if (settings.rebuildAfterResult) {
                    rebuilding = true;
                    game.StartRoutine(Rebuild(&game));
                }
            }
            return;
        case Phase::Ended:
            // The result screen has paid by the time it clears the level.
            if (!game.LevelReady()) {
                Report();
                phase = Phase::Waiting;
            }
            return;
    }
}

void GameplayAutoplay::Report() {
    if (!reportPending) {
        return;
    }
    reportPending = false;
    const AppValueController* values = AppValueController::Instance.Get();
    current.coins = values != nullptr ? values->MONEY - coinsAtStart : 0;
    ++levelsEnded;
    lastReport = current;
    if (settings.printReports) {
        std::printf("%s\n", current.ToJson().c_str());
        std::fflush(stdout);
    }
}

AICharacter* GameplayAutoplay::PickTarget(GameManager& game) const {
    const int stage = game.ShootableStageIndex;
    const Character* character = Character::Instance.Get();
    if (character == nullptr || stage < 0 || stage >= static_cast<int>(game.stageDatas.size())) {
        return nullptr;
    }
    const glm::vec3 from = character->Object().Position();
    AICharacter* nearest = nullptr;
    float best = 0.0f;
    for (const ObjectRef<AICharacter>& entry :
         game.stageDatas[static_cast<size_t>(stage)].EnemyChars) {
        AICharacter* enemy = entry.Get();
        if (enemy == nullptr || enemy->Used) {
            continue;
        }
        const float distance = glm::distance(from, enemy->Object().Position());
        if (nearest == nullptr || distance < best) {
            nearest = enemy;
            best = distance;
        }
    }
    return nearest;
}

Explation* GameplayAutoplay::PickBarrel(GameManager& game) const {
    const int stage = game.ShootableStageIndex;
    const Character* character = Character::Instance.Get();
    if (character == nullptr || stage < 0 || stage >= static_cast<int>(game.stageDatas.size())) {
        return nullptr;
    }
    const glm::vec3 from = character->Object().Position();
    Explation* best = nullptr;
    int bestCount = 0;
    for (const ObjectRef<Explation>& entry : barrels) {
        Explation* barrel = entry.Get();
        if (barrel == nullptr) {
            continue;
        }
        const glm::vec3 at = barrel->Object().Position();
        if (barrel->OneTime || glm::distance(from, at) < kBarrelNearest) {
            continue;
        }
        int count = 0;
        for (const ObjectRef<AICharacter>& entry :
             game.stageDatas[static_cast<size_t>(stage)].EnemyChars) {
            const AICharacter* enemy = entry.Get();
            if (enemy != nullptr && !enemy->Used &&
                glm::distance(enemy->Object().Position(), at) <
                    barrel->ExplationRadius * kBarrelReach) {
                ++count;
            }
        }
        if (count >= kEnemiesForABarrel && count > bestCount) {
            best = barrel;
            bestCount = count;
        }
    }
    return best;
}

void GameplayAutoplay::Release() {
    if (holding) {
        world.Subsystem<Pointer>().InjectUp(pointer);
        holding = false;
    }
    target.Reset();
}

void GameplayAutoplay::Play(GameManager& game) {
    PlayerAimController* aim = PlayerAimController::Instance.Get();
    Camera* camera = Camera::Main();
    if (phase != Phase::Playing || aim == nullptr || !aim->Active || camera == nullptr ||
        game.Result() != GameManager::LevelResult::None) {
        Release();
        return;
    }
    SceneObject* picked = nullptr;
    glm::vec3 aimPoint(0.0f);
    if (Explation* barrel = PickBarrel(game)) {
        picked = &barrel->Object();
        aimPoint = picked->Position();
    } else if (AICharacter* enemy = PickTarget(game)) {
        picked = &enemy->Object();
        aimPoint = AimPoint(*enemy);
    }
    if (picked == nullptr || (holding && target.Get() != picked)) {
        // Nothing to shoot, or what the finger held on is down: lift the finger; the next
        // frame presses on the next one.
        Release();
        return;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(aimPoint);
    const glm::vec2 size(world.Subsystem<Display>().Size());
    if (screen.z <= 0.0f) {
        Release();
        return;
    }
    const double now = world.Time().time;
    if (!holding) {
        pointer = glm::clamp(glm::vec2(screen), glm::vec2(1.0f), size - 1.0f);
        world.Subsystem<Pointer>().InjectDown(pointer);
        holding = true;
        target = picked;
        pressedAt = now;
        ++presses;
        return;
    }
    if (now - pressedAt > kRepressSeconds) {
        Release();
        return;
    }

    // Steer: drag so that the weapon's muzzle turns onto the enemy.
    const Weapon* weapon = game.LiveWeapon();
    const SceneObject* muzzle = weapon != nullptr && weapon->ActualFireRayPoint
                                    ? weapon->ActualFireRayPoint.Get()
                                    : aim->FirePoint.Get();
    if (muzzle == nullptr) {
        return;
    }
    const glm::vec3 wanted = aimPoint - muzzle->Position();
    if (glm::length(wanted) < 1e-3f) {
        return;
    }
    const glm::vec3 have = Euler::FromQuat(Euler::LookRotation(muzzle->Forward()));
    const glm::vec3 want = Euler::FromQuat(Euler::LookRotation(wanted));
    const float yawError = ShortestDegrees(have.y, want.y);
    const float pitchError = ShortestDegrees(have.x, want.x);
    const float frame = world.Time().deltaTime > 0.0f ? world.Time().deltaTime : 1.0f / 60.0f;
    const float share = std::clamp(aim->PointRotateSpeed * frame, 0.05f, 1.0f);
    // The aim turns drags into degrees by the screen size it has stored.
    glm::vec2 drag(yawError / aim->SwipeSpeedHorizontal * aim->ScreenWidth() / share,
                   -pitchError / aim->SwipeSpeedVertical * aim->ScreenHeight() / share);
    drag = glm::clamp(drag * kSteerGain, glm::vec2(-kMaxDragPerFrame), glm::vec2(kMaxDragPerFrame));
    if (glm::length(drag) < 0.25f) {
        return;
    }
    const glm::vec2 next = pointer + drag;
    const glm::vec2 kept = glm::clamp(next, glm::vec2(1.0f), size - 1.0f);
    if (glm::distance(next, kept) > 0.5f) {
        // The finger reached the screen's edge: lift it and press again on the enemy.
        Release();
        return;
    }
    pointer = kept;
    world.Subsystem<Pointer>().InjectMove(pointer);
}
