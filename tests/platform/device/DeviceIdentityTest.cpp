#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "platform/device/DeviceIdentity.h"
#include "support/WorldFixture.h"

namespace {

std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DeviceIdentityTest, TheIdentifierIsAnonymousAndKeptInTheDataDirectory) {
    TemporaryDirectory first;
    TemporaryDirectory second;
    World world;
    DeviceIdentity& identity = world.Subsystem<DeviceIdentity>();
    identity.SetDataDirectory(first.Path());
    const std::string id = identity.UniqueIdentifier();
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(ReadFile(first.File("device-id")), id);

    // Another data directory is another install; coming back reads the kept one.
    identity.SetDataDirectory(second.Path());
    EXPECT_NE(identity.UniqueIdentifier(), id);
    identity.SetDataDirectory(first.Path());
    EXPECT_EQ(identity.UniqueIdentifier(), id);
}

TEST(DeviceIdentityTest, AMangledIdentifierFileIsReplacedAndAnUnwritableFolderGivesUnknown) {
    TemporaryDirectory data;
    std::ofstream(data.File("device-id")) << "12345; rm -rf /\n";
    World world;
    DeviceIdentity& identity = world.Subsystem<DeviceIdentity>();
    identity.SetDataDirectory(data.Path());
    const std::string id = identity.UniqueIdentifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(ReadFile(data.File("device-id")), id);

    std::ofstream(data.File("plain-file")) << "x";
    identity.SetDataDirectory(data.File("plain-file") + "/inside");
    EXPECT_EQ(identity.UniqueIdentifier(), "unknown");
}

// Each world keeps the identifier of its own game's data directory: a second game on another
// directory is another install, whatever the first one read, adopted or was moved to.
TEST(DeviceIdentityTest, EachWorldKeepsTheIdentifierOfItsOwnDataDirectory) {
    TemporaryDirectory firstData;
    TemporaryDirectory secondData;
    const std::string recorded = "0f1e2d3c-4b5a-4697-8877-665544332211";
    World first;
    first.Subsystem<DeviceIdentity>().SetDataDirectory(firstData.Path());
    ASSERT_TRUE(first.Subsystem<DeviceIdentity>().AdoptIdentifier(recorded));
    World second;
    second.Subsystem<DeviceIdentity>().SetDataDirectory(secondData.Path());
    const std::string own = second.Subsystem<DeviceIdentity>().UniqueIdentifier();
    EXPECT_NE(own, recorded);
    EXPECT_EQ(ReadFile(secondData.File("device-id")), own);
    EXPECT_EQ(first.Subsystem<DeviceIdentity>().UniqueIdentifier(), recorded);
    EXPECT_EQ(ReadFile(firstData.File("device-id")), recorded);
    EXPECT_FALSE(first.Subsystem<DeviceIdentity>().AdoptIdentifier("not an identifier"));
    EXPECT_EQ(first.Subsystem<DeviceIdentity>().UniqueIdentifier(), recorded);
    // Before any world runs, the application reads the same identifier from the directory.
    EXPECT_EQ(DeviceIdentity::UniqueIdentifierIn(firstData.Path()), recorded);
}

}  // namespace
