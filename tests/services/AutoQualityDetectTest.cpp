/*
 * Checks how the detector turns the stored quality level, the display's width and the device's
 * memory into a render resolution, a quality level and the very low device flag. The fixture puts
 * a value controller and a detector into the inherited world, and both work from that world's
 * settings store. Some tests call QualityChange directly with a made-up device. Others only step
 * the world, to show that a stored level is picked up frame by frame without such a call.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "core/AppValueController.h"
#include "core/ManagerFixture.h"
#include "platform/base/Log.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "services/AutoQualityDetect.h"

namespace {

class AutoQualityDetectTest : public ManagerFixture {
protected:
    // Members are initialised in the order they are declared, so the value controller is in the
    // world before the detector is added.
    AppValueController& values = Add<AppValueController>("AppValueController");
    AutoQualityDetect& quality = Add<AutoQualityDetect>("AutoQualityDetect");
    Quality& Level() { return world->Subsystem<Quality>(); }
};

}  // namespace

TEST_F(AutoQualityDetectTest, TheResolutionFollowsQualityDisplayWidthAndMemory) {
    struct Case {
        const char* name;
        int qualityIndex;
        int storedWidth, storedHeight;  // the display as stored on the first run
        int displayWidth, memoryMB;
        int width, height;
        bool veryLow;
    };
    // The height is the width times the stored shape, cut down to a whole number: 1280 * 2340 /
    // 1080 = 2773.3 gives 2773, and 1280 * 1920 / 1080 = 2275.6 gives 2275. The 1920 width needs
    // more than 1920 of display and more than 3000 of memory, so a value exactly on either limit
    // falls back to 1280. The weak limits include their own values, and both must hold: a 1920
    // display with 8000 of memory is not flagged.
    const Case cases[] = {
        {"lowest quality on a big device", 0, 1080, 2340, 2400, 6000, 1280, 2773, false},
        {"big device", 1, 1080, 1920, 2400, 6000, 1920, 3413, false},
        {"memory exactly 3000", 1, 1080, 2340, 2400, 3000, 1280, 2773, false},
        {"display exactly 1920", 1, 1080, 1920, 1920, 8000, 1280, 2275, false},
        {"weak device of 1080", 1, 1080, 2340, 1080, 4000, 1280, 2773, true},
        {"weak small device", 1, 1080, 2340, 900, 2000, 960, 2080, true},
        {"weak limits exactly", 2, 1080, 1920, 1920, 4500, 1280, 2275, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->SetInt("QualityIndex", c.qualityIndex);
        values.ScreenWidth = c.storedWidth;
        values.ScreenHeight = c.storedHeight;
        // One detector serves all the rows, so the flag is cleared to make each result come from
        // its own call.
        quality.veryLowDeviceActive = false;
        quality.QualityChange({c.displayWidth, c.memoryMB});
        EXPECT_EQ(Level().LevelIndex(), c.qualityIndex);
        EXPECT_EQ(Screen().RenderResolution().x, c.width);
        EXPECT_EQ(Screen().RenderResolution().y, c.height);
        EXPECT_TRUE(Screen().WantsFullscreen());
        EXPECT_EQ(quality.veryLowDeviceActive, c.veryLow);
        EXPECT_EQ(world->Time().targetFrameRate, 60);
    }
}

TEST_F(AutoQualityDetectTest, WithoutAStoredSizeTheDisplaysOwnShapeIsUsed) {
    // A zero size stands for nothing stored yet, which leaves no stored shape to take the height
    // from.
    values.ScreenWidth = 0;
    values.ScreenHeight = 0;
    store->SetInt("QualityIndex", 1);
    quality.QualityChange({2400, 6000});
    const float ratio =
        static_cast<float>(Screen().Height()) / static_cast<float>(Screen().Width());
    EXPECT_EQ(Screen().RenderResolution().x, 1920);
    EXPECT_EQ(Screen().RenderResolution().y, static_cast<int>(ratio * 1920.0f));
}

TEST_F(AutoQualityDetectTest, AnAbsentQualityKeyMeansTheLowestLevel) {
    values.ScreenWidth = 1080;
    values.ScreenHeight = 1920;
    // The same device gets a width of 1920 at level 1, so 1280 here shows that level 0 was really
    // used.
    quality.QualityChange({2400, 6000});
    EXPECT_EQ(Level().LevelIndex(), 0);
    EXPECT_EQ(Screen().RenderResolution().x, 1280);
}

TEST_F(AutoQualityDetectTest, TheStoredLevelHoldsFromTheFirstFrameAndFollowsEachChange) {
    store->SetInt("QualityIndex", 0);
    // Starts away from the stored 0, so that reaching 0 can only come from the step.
    Level().SetLevel(2);
    Step();
    EXPECT_EQ(Level().LevelIndex(), 0);
    store->SetInt("QualityIndex", 2);
    Step();
    EXPECT_EQ(Level().LevelIndex(), 2);
    // Only a change of the stored value moves the level again.
    Level().SetLevel(1);
    Step();
    EXPECT_EQ(Level().LevelIndex(), 1);
    // Following the stored level leaves the resolution alone, because QualityChange was not called
    // here.
    EXPECT_EQ(Screen().RenderResolution(), glm::ivec2(Screen().Width(), Screen().Height()));
}

// The stored level is looked at again after a commit, and at every frame while commits fail:
// a change kept in memory while another program holds the save file is followed too.
TEST_F(AutoQualityDetectTest, AChangeKeptInMemoryWhileSavingIsPausedIsFollowed) {
    auto onDisk = StoredSettings::Open(directory.Path());
    world->Subsystem<SettingsStore>().Use(*onDisk);
    onDisk->SetInt("QualityIndex", 1);
    Step();
    EXPECT_EQ(Level().LevelIndex(), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(directory.File("settings.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the settings' own connection cannot
    // commit until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Log::Capture log;
        onDisk->SetInt("QualityIndex", 2);
        // Makes sure the write really was held back; otherwise the next check would only repeat
        // the ordinary committed case.
        ASSERT_TRUE(onDisk->SavingPaused());
        Step();
        EXPECT_EQ(Level().LevelIndex(), 2);
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        Step();
    }
    onDisk->SetInt("QualityIndex", 0);
    Step();
    EXPECT_EQ(Level().LevelIndex(), 0);
    // The world belongs to the fixture and outlives the local onDisk, so it is handed back the
    // fixture's store before onDisk is destroyed.
    world->Subsystem<SettingsStore>().Use(*store);
}
