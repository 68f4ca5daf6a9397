#include <gtest/gtest.h>

#include "platform/render/Quality.h"

namespace {

class QualityTest : public ::testing::Test {
protected:
    ~QualityTest() override {
        Quality::LimitForDevice(-1, -1);
        Quality::SetLevel(previousLevel);
    }
    int previousLevel = Quality::LevelIndex();
};

TEST_F(QualityTest, TheDevicesLimitsCapEveryLevelAndLiftAgain) {
    const int top = Quality::Count() - 1;
    Quality::LimitForDevice(0, 1024);
    for (int level = 0; level < Quality::Count(); ++level) {
        Quality::SetLevel(level);
        const Quality::Level& table = Quality::Levels()[level];
        EXPECT_EQ(Quality::Current().msaaSamples, 0) << table.name;
        EXPECT_EQ(Quality::Current().shadowMapSize, std::min(table.shadowMapSize, 1024));
        EXPECT_EQ(Quality::Current().renderScale, table.renderScale);
    }
    Quality::SetLevel(top);
    Quality::LimitForDevice(-1, -1);
    EXPECT_EQ(Quality::Current().msaaSamples, Quality::Levels()[top].msaaSamples);
    EXPECT_EQ(Quality::Current().shadowMapSize, Quality::Levels()[top].shadowMapSize);
}

}  // namespace
