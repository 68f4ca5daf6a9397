#include "core/LevelManager.h"

#include <algorithm>
#include <limits>

#include "core/ManagerInstance.h"
#include "platform/base/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/scene/Random.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<LevelManager> LevelManager::Instance;

namespace {
constexpr int32_t kMostLevelsPassed = std::numeric_limits<int32_t>::max() - 1;
}  // namespace

void LevelManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, EnemyCharacter);
    STAGESTRIKE_FIELD(v, levelControl);
    STAGESTRIKE_FIELD(v, CurrentLevel);
    STAGESTRIKE_FIELD(v, StoredKey_LEVELINDEX);
    STAGESTRIKE_FIELD(v, StoredKey_ACTUALINDEX);
    STAGESTRIKE_FIELD(v, LevelIndex);
    STAGESTRIKE_FIELD(v, ActualIndex);
    STAGESTRIKE_FIELD(v, StageIndex);
    STAGESTRIKE_FIELD(v, LastStageIndex);
}

void LevelManager::Operations(OperationList& ops) {
    ops.Add("NextLevel", [this] { NextLevel(); });
}

void LevelManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void LevelManager::OnFirstRun() {
    if (Instance.Get() == this) {
        CheckAndUpdateLevelControl();
    }
}

void LevelManager::CheckAndUpdateLevelControl() {
    if (SettingsStore::Of(GetWorld()).HasKey(StoredKey_LEVELINDEX)) {
        GetLevelData();
    } else {
        SaveLevel();
    }
}

void LevelManager::GetLevelData() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    LevelIndex = store.GetInt(StoredKey_LEVELINDEX);
    // The level number shown is one more than this, so the largest value is kept free.
    ActualIndex = std::min(store.GetCount(StoredKey_ACTUALINDEX), kMostLevelsPassed);
    const int count = static_cast<int>(levelControl.levels.size());
    if (count == 0) {
        Log::Error("LevelManager: the level list is empty; add levels to levelControl.levels");
        CurrentLevel = Level{};
        return;
    }
    if (LevelIndex < 0 || LevelIndex >= count) {
        // A list shortened since the position was stored: start again from its first level
        // and keep the count of levels passed.
        Log::Error("LevelManager: stored level index " + std::to_string(LevelIndex) +
                   " is outside the list of " + std::to_string(count) +
                   " levels; playing the first level");
        LevelIndex = 0;
        store.SetInt(StoredKey_LEVELINDEX, LevelIndex);
    }
    CurrentLevel = levelControl.levels[static_cast<size_t>(LevelIndex)];
}

void LevelManager::SaveLevel() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    {
        // Both numbers are one position: a crash never leaves one without the other.
        StoredSettings::Transaction position(store);
        store.SetInt(StoredKey_LEVELINDEX, LevelIndex);
        LevelIndex = store.GetInt(StoredKey_LEVELINDEX);
        store.SetInt(StoredKey_ACTUALINDEX, ActualIndex);
        ActualIndex = store.GetInt(StoredKey_ACTUALINDEX);
    }
    GetLevelData();
}

void LevelManager::NextLevel() {
    const int count = static_cast<int>(levelControl.levels.size());
    const int previous = LevelIndex;
    if (static_cast<int64_t>(ActualIndex) + 1 < count) {
        LevelIndex = previous + 1;
    } else if (count > 1) {
        do {
            LevelIndex = GetWorld().Subsystem<Random>().Range(0, count);
        } while (LevelIndex == previous);
    } else {
        // One level (or none): there is no other level to draw, so it is played again.
        LevelIndex = 0;
    }
    ActualIndex = std::min(ActualIndex, kMostLevelsPassed - 1) + 1;
    SaveLevel();
}
