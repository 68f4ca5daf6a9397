#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Quality.h"

namespace {

// The device's limits are the GL context's and outlive any world; each test lifts them again.
class QualityTest : public ::testing::Test {
protected:
    ~QualityTest() override { Quality::LimitForDevice(-1, -1); }
};

TEST_F(QualityTest, TheDevicesLimitsCapEveryLevelAndLiftAgain) {
    World world;
    Quality& quality = world.Subsystem<Quality>();
    const int top = Quality::Count() - 1;
    Quality::LimitForDevice(0, 1024);
    for (int level = 0; level < Quality::Count(); ++level) {
        quality.SetLevel(level);
        const Quality::Level& table = Quality::Levels()[level];
        EXPECT_EQ(quality.Current().msaaSamples, 0) << table.name;
        EXPECT_EQ(quality.Current().shadowMapSize, std::min(table.shadowMapSize, 1024));
        EXPECT_EQ(quality.Current().renderScale, table.renderScale);
    }
    quality.SetLevel(top);
    Quality::LimitForDevice(-1, -1);
    EXPECT_EQ(quality.Current().msaaSamples, Quality::Levels()[top].msaaSamples);
    EXPECT_EQ(quality.Current().shadowMapSize, Quality::Levels()[top].shadowMapSize);
}

// The level one game chose stays in its world: a second world starts at the top level, and
// neither world's choice moves the other's. The device's limits hold for both.
TEST_F(QualityTest, EachWorldHasItsOwnLevel) {
    const int top = Quality::Count() - 1;
    World first;
    first.Subsystem<Quality>().SetLevel(0);
    World second;
    Quality& other = second.Subsystem<Quality>();
    EXPECT_EQ(other.LevelIndex(), top);
    EXPECT_EQ(other.Current().name, Quality::Levels()[top].name);
    other.SetLevel(1);
    EXPECT_EQ(first.Subsystem<Quality>().LevelIndex(), 0);
    EXPECT_EQ(first.Subsystem<Quality>().Current().name, Quality::Levels()[0].name);

    Quality::LimitForDevice(-1, 256);
    EXPECT_EQ(first.Subsystem<Quality>().Current().shadowMapSize, 256);
    EXPECT_EQ(other.Current().shadowMapSize, 256);
}

}  // namespace
