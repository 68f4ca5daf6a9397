#include "core/LevelManager.h"

#include "core/ManagerInstance.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<LevelManager> LevelManager::Instance;

void LevelManager::Fields(FieldVisitor& v) {
    Field(v, "EnemyCharacter", EnemyCharacter);
    Field(v, "levelControl", levelControl);
    Field(v, "CurrentLevel", CurrentLevel);
    Field(v, "StoredKey_LEVELINDEX", StoredKey_LEVELINDEX);
    Field(v, "StoredKey_ACTUALINDEX", StoredKey_ACTUALINDEX);
    Field(v, "LevelIndex", LevelIndex);
    Field(v, "ActualIndex", ActualIndex);
    Field(v, "StageIndex", StageIndex);
    Field(v, "LastStageIndex", LastStageIndex);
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
    if (StoredSettings::Current().HasKey(StoredKey_LEVELINDEX)) {
        GetLevelData();
    } else {
        SaveLevel();
    }
}

void LevelManager::GetLevelData() {
    StoredSettings& store = StoredSettings::Current();
    LevelIndex = store.GetInt(StoredKey_LEVELINDEX);
    ActualIndex = store.GetInt(StoredKey_ACTUALINDEX);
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
    StoredSettings& store = StoredSettings::Current();
    store.SetInt(StoredKey_LEVELINDEX, LevelIndex);
    LevelIndex = store.GetInt(StoredKey_LEVELINDEX);
    store.SetInt(StoredKey_ACTUALINDEX, ActualIndex);
    ActualIndex = store.GetInt(StoredKey_ACTUALINDEX);
    GetLevelData();
}

void LevelManager::NextLevel() {
    const int count = static_cast<int>(levelControl.levels.size());
    const int previous = LevelIndex;
    if (ActualIndex + 1 < count) {
        LevelIndex = previous + 1;
    } else if (count > 1) {
        do {
            LevelIndex = Random::Range(0, count);
        } while (LevelIndex == previous);
    } else {
        // One level (or none): there is no other level to draw, so it is played again.
        LevelIndex = 0;
    }
    ActualIndex = ActualIndex + 1;
    SaveLevel();
}
