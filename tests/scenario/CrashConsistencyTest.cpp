#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayAutoplay.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/input/Pointer.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"
#include "ui/ScreenAutoplay.h"

namespace {

constexpr float kFrame = 0.0166f;

enum class Run { Boot, WinALevel };

// One launch of the game in a child process, on the real start scene, not drawn. With a kill
// request the store ends the child right after that many commits. The child's exit status says
// whether the balance the screens show agreed with the stored one at the end.
int Launch(const std::string& data, Run run, int killAfterCommit) {
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) {
            return WTERMSIG(status) == SIGKILL ? -SIGKILL : -100;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -100;
    }
    Log::SetQuiet(true);
    if (killAfterCommit > 0) {
        setenv("STAGESTRIKE_KILL_AFTER_COMMIT", std::to_string(killAfterCommit).c_str(), 1);
    }
    auto settings = StoredSettings::Open(data);
    World world;
    world.Subsystem<SettingsStore>().Use(*settings);
    world.Subsystem<DeviceIdentity>().SetDataDirectory(data);
    world.Subsystem<Random>().Seed(11);
    LocalServiceSettings services;
    services.dataDirectory = data;
    world.Subsystem<OutsideServices>().Configure(services);
    if (SceneLoader::Load(world, SceneLoader::PathOfIndex(0)) == nullptr) {
        _exit(10);
    }
    ScreenAutoplay::Settings screens;
    screens.quitWhenDone = false;
    world.Subsystem<ScreenAutoplay>().Start(screens);
    if (run == Run::Boot) {
        for (int i = 0; i < 10; ++i) {
            world.Step(kFrame);
        }
    } else {
        GameplayAutoplay::Settings play;
        play.quitWhenDone = false;
        GameplayAutoplay& bot = world.Subsystem<GameplayAutoplay>();
        bot.Start(play);
        for (int i = 0; i < 60 * 180 && !bot.LastReport(); ++i) {
            world.Step(kFrame);
        }
        if (!bot.LastReport() || !bot.LastReport()->won) {
            _exit(11);
        }
    }
    const AppValueController* values = AppValueController::Instance.Get();
    _exit(values != nullptr && values->MONEY == settings->GetInt("MONEY") ? 0 : 12);
}

struct StoredState {
    int32_t money;
    int32_t levelIndex;
    int32_t actualIndex;
};

// What every launch must find after any crash: the first-run defaults all there, one level
// position, nothing owed, and a balance of the start plus one payment per level passed.
struct WinReward {
    int32_t startMoney;
    int32_t startGold;
    int32_t coins;  // per won level
    int32_t stars;  // per won level
};

void ExpectConsistent(const std::string& data, const WinReward& reward, const std::string& where) {
    auto settings = StoredSettings::Open(data);
    EXPECT_EQ(settings->GetString("FIRSTRUNAPP"), "active") << where;
    for (const char* key :
         {"MONEY", "GOLD", "ScreenWidth", "ScreenHeight", "QualityIndex", "SoundIndex",
          "MusicIndex", "VibrateActive", "LEVELINDEX", "ACTUALINDEX"}) {
        EXPECT_TRUE(settings->HasKey(key)) << where << ": " << key;
    }
    EXPECT_EQ(settings->GetString("SoundIndex"), "1") << where;
    EXPECT_EQ(settings->GetString("VibrateActive"), "Active") << where;
    const int32_t actual = settings->GetInt("ACTUALINDEX");
    EXPECT_EQ(settings->GetInt("LEVELINDEX"), actual) << where << ": levels go in list order";
    for (const char* owed :
         {AppValueController::kPendingWinCoinKey, AppValueController::kPendingWinGoldKey,
          AppValueController::kPendingWinKeyKey}) {
        EXPECT_FALSE(settings->HasKey(owed))
            << where << ": the start-up settles what a crash left owed (" << owed << ")";
    }
    EXPECT_EQ(settings->GetInt("MONEY"), reward.startMoney + actual * reward.coins)
        << where << ": each won level is paid exactly once";
    EXPECT_EQ(settings->GetInt("GOLD"), reward.startGold + actual * reward.stars)
        << where << ": each won level's stars are credited exactly once";
    // Fewer than three wins here, so the chest has not spent any key.
    EXPECT_EQ(settings->GetInt("Key"), std::min(actual, 3))
        << where << ": each won level earns its key exactly once";
}

// Kills the game right after each commit in turn, from a fresh install through the end of the
// first won level, and restarts it each time.
TEST(CrashConsistency, AKillAfterAnyCommitOfTheFirstLaunchAndALevelsEndLosesAndDoublesNothing) {
    TemporaryDirectory folder;
    const std::string reference = folder.File("reference");
    ASSERT_EQ(Launch(reference, Run::Boot, 0), 0);
    WinReward reward{};
    {
        auto fresh = StoredSettings::Open(reference);
        reward.startMoney = fresh->GetInt("MONEY");
        reward.startGold = fresh->GetInt("GOLD");
    }
    ASSERT_EQ(Launch(reference, Run::WinALevel, 0), 0);
    auto played = StoredSettings::Open(reference);
    ASSERT_EQ(played->GetInt("ACTUALINDEX"), 1);
    reward.coins = played->GetInt("MONEY") - reward.startMoney;
    reward.stars = played->GetInt("GOLD") - reward.startGold;
    ASSERT_GT(reward.coins, 0);
    ASSERT_GT(reward.stars, 0);
    ASSERT_EQ(played->GetInt("Key"), 1);
    played.reset();

    int kills = 0;
    for (int k = 1; k < 100; ++k) {
        const std::string data = folder.File("kill-" + std::to_string(k));
        const int status = Launch(data, Run::WinALevel, k);
        if (status == 0) {
            break;  // the launch made fewer than k commits: every commit has been tried
        }
        ASSERT_EQ(status, -SIGKILL) << "commit " << k;
        ++kills;
        ASSERT_EQ(Launch(data, Run::Boot, 0), 0) << "restart after a kill at commit " << k;
        ExpectConsistent(data, reward, "after a kill at commit " + std::to_string(k));
        // And the game goes on from there: the next win is paid once more.
        ASSERT_EQ(Launch(data, Run::WinALevel, 0), 0) << "commit " << k;
        ExpectConsistent(data, reward, "playing on after commit " + std::to_string(k));
        std::filesystem::remove_all(data);
    }
    EXPECT_GT(kills, 3) << "the first launch and the level's end commit more than this";
    RecordProperty("kills", kills);
}

}  // namespace
