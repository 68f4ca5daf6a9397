/*
 * Drives the level manager through a list of named levels and checks where it lands and what it
 * saves. A position has two parts: LevelIndex picks an entry from the list, while ActualIndex goes
 * on counting after the list has ended. The tests fill the list, put a position in the store where
 * they need one, and call Step, which makes the manager load it. NextLevel then moves both numbers
 * and saves them, and GetLevelData reads the stored pair again.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/LevelManager.h"
#include "core/ManagerFixture.h"
#include "platform/base/Log.h"
#include "platform/scene/Random.h"

namespace {

class LevelManagerTest : public ManagerFixture {
protected:
    // Names count from one and indices from zero, so LevelIndex 2 is "Level3". The list must be
    // filled before the first Step, since that is when the manager looks up its current level.
    LevelManager& MakeLevels(int count) {
        LevelManager& levels = Add<LevelManager>("LevelManager");
        for (int i = 0; i < count; ++i) {
            LevelManager::Level level;
            level.ElementName = "Level" + std::to_string(i + 1);
            levels.levelControl.levels.push_back(level);
        }
        return levels;
    }
    // Changes the store only; a manager that has already run sees the new position once
    // GetLevelData is called.
    void StorePosition(int levelIndex, int actualIndex) {
        store->SetInt("LEVELINDEX", levelIndex);
        store->SetInt("ACTUALINDEX", actualIndex);
    }
};

}  // namespace

TEST_F(LevelManagerTest, AFreshInstallationStoresTheFirstPosition) {
    LevelManager& levels = MakeLevels(3);
    // Creating the manager and filling its list writes nothing yet; the first Step does.
    EXPECT_FALSE(store->HasKey("LEVELINDEX"));
    Step();
    EXPECT_TRUE(store->HasKey("LEVELINDEX"));
    EXPECT_EQ(store->GetInt("LEVELINDEX"), 0);
    EXPECT_EQ(store->GetInt("ACTUALINDEX"), 0);
    EXPECT_EQ(levels.CurrentLevel.ElementName, "Level1");
}

TEST_F(LevelManagerTest, AStoredPositionIsLoadedAtTheFirstRun) {
    // The actual index 6 is beyond a list of three and still loads unchanged, because only the
    // level index has to fit the list.
    StorePosition(2, 6);
    LevelManager& levels = MakeLevels(3);
    Step();
    EXPECT_EQ(levels.LevelIndex, 2);
    EXPECT_EQ(levels.ActualIndex, 6);
    EXPECT_EQ(levels.CurrentLevel.ElementName, "Level3");
}

TEST_F(LevelManagerTest, LevelsFollowTheListUntilTheEndHasBeenPassed) {
    struct Case {
        int levelIndex, actualIndex;
        int nextLevel, nextActual;
    };
    // The case {3, 3} is the last move that follows the list: it reaches index 4, the end of five
    // levels.
    const Case cases[] = {{0, 0, 1, 1}, {3, 3, 4, 4}, {1, 1, 2, 2}};
    LevelManager& levels = MakeLevels(5);
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelIndex) + "," + std::to_string(c.actualIndex));
        StorePosition(c.levelIndex, c.actualIndex);
        levels.GetLevelData();
        levels.NextLevel();
        EXPECT_EQ(levels.LevelIndex, c.nextLevel);
        EXPECT_EQ(levels.ActualIndex, c.nextActual);
        EXPECT_EQ(store->GetInt("LEVELINDEX"), c.nextLevel);
        EXPECT_EQ(store->GetInt("ACTUALINDEX"), c.nextActual);
        EXPECT_EQ(levels.CurrentLevel.ElementName, "Level" + std::to_string(c.nextLevel + 1));
    }
}

TEST_F(LevelManagerTest, PastTheEndEveryLevelButTheLastOneIsDrawn) {
    struct Case {
        int levelIndex, actualIndex;
    };
    LevelManager& levels = MakeLevels(5);
    Step();
    // From {4, 4} the next actual index is 5, the size of the list, so drawing starts there. The
    // other two positions are already past the end.
    for (const Case& c : {Case{4, 4}, Case{2, 7}, Case{0, 12}}) {
        SCOPED_TRACE(std::to_string(c.levelIndex) + "," + std::to_string(c.actualIndex));
        std::set<int> drawn;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            world->Subsystem<Random>().Seed(seed);
            // NextLevel saved its result in the round before, so the starting position has to be
            // put back for each seed.
            StorePosition(c.levelIndex, c.actualIndex);
            levels.GetLevelData();
            levels.NextLevel();
            EXPECT_NE(levels.LevelIndex, c.levelIndex);
            EXPECT_EQ(levels.ActualIndex, c.actualIndex + 1);
            EXPECT_EQ(store->GetInt("LEVELINDEX"), levels.LevelIndex);
            drawn.insert(levels.LevelIndex);
        }
        // Every other level comes up; a draw that skipped one would be a biased choice.
        EXPECT_EQ(drawn.size(), 4u);
        // Four different values from 0 to 4 without the current one leave a single possible set;
        // for {2, 7} it is 0, 1, 3 and 4.
        EXPECT_FALSE(drawn.contains(c.levelIndex));
        EXPECT_GE(*drawn.begin(), 0);
        EXPECT_LE(*drawn.rbegin(), 4);
    }
}

TEST_F(LevelManagerTest, ASingleLevelIsPlayedAgainPastTheEnd) {
    LevelManager& levels = MakeLevels(1);
    Step();
    for (int expected = 1; expected <= 3; ++expected) {
        // With one level there is no other to draw, so the index stays 0 while the actual index
        // goes 1, 2, 3.
        levels.NextLevel();
        EXPECT_EQ(levels.LevelIndex, 0);
        EXPECT_EQ(levels.ActualIndex, expected);
    }
}

TEST_F(LevelManagerTest, AStoredIndexOutsideTheListStartsFromTheFirstLevel) {
    StorePosition(7, 9);
    LevelManager& levels = MakeLevels(3);
    // The capture has to exist before Step, which is when the stored index is checked and the
    // error logged.
    Log::Capture log;
    Step();
    EXPECT_EQ(levels.LevelIndex, 0);
    EXPECT_EQ(levels.ActualIndex, 9);
    EXPECT_EQ(levels.CurrentLevel.ElementName, "Level1");
    EXPECT_EQ(store->GetInt("LEVELINDEX"), 0);
    EXPECT_EQ(store->GetInt("ACTUALINDEX"), 9);
    EXPECT_TRUE(log.ContainsError("outside the list"));

    // A negative index is turned back as well, here through a direct reload.
    StorePosition(-2, 9);
    levels.GetLevelData();
    EXPECT_EQ(levels.LevelIndex, 0);
}

TEST_F(LevelManagerTest, TheAdvancedPositionSurvivesARestart) {
    MakeLevels(3);
    Step();
    // Goes through Instance because NewLaunch destroys this world and its manager; only the store
    // carries the position over.
    LevelManager::Instance->NextLevel();
    NewLaunch();
    LevelManager& restarted = MakeLevels(3);
    Step();
    EXPECT_EQ(restarted.LevelIndex, 1);
    EXPECT_EQ(restarted.ActualIndex, 1);
    EXPECT_EQ(restarted.CurrentLevel.ElementName, "Level2");
}

TEST_F(LevelManagerTest, ASecondManagerRemovesItselfAndLeavesThePositionAlone) {
    LevelManager& first = MakeLevels(3);
    Step();
    first.NextLevel();
    MakeLevels(3);
    Step();
    // The first manager keeps Instance, and the stored 1 is still the one its NextLevel saved.
    EXPECT_EQ(LevelManager::Instance.Get(), &first);
    EXPECT_EQ(world->FindComponent<LevelManager>(), &first);
    EXPECT_EQ(store->GetInt("LEVELINDEX"), 1);
}
