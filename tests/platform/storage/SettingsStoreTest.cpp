#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

namespace {

// What one game stores stays in its world: a world given no store keeps one of its own, and a
// store handed to worlds one after another is what each of them reads, as launches do.
TEST(SettingsStoreTest, EachWorldHasItsOwnStore) {
    World first;
    SettingsStore::Of(first).SetInt("MONEY", 600);
    World second;
    EXPECT_FALSE(SettingsStore::Of(second).HasKey("MONEY"));
    SettingsStore::Of(second).SetInt("MONEY", 5);
    EXPECT_EQ(SettingsStore::Of(first).GetInt("MONEY"), 600);

    std::unique_ptr<StoredSettings> opened = StoredSettings::OpenInMemory();
    {
        World launch;
        launch.Subsystem<SettingsStore>().Use(*opened);
        SettingsStore::Of(launch).SetInt("LEVELINDEX", 3);
    }
    World next;
    next.Subsystem<SettingsStore>().Use(*opened);
    EXPECT_EQ(SettingsStore::Of(next).GetInt("LEVELINDEX"), 3);
    EXPECT_EQ(&SettingsStore::Of(next), opened.get());
    EXPECT_FALSE(SettingsStore::Of(first).HasKey("LEVELINDEX"));
    EXPECT_FALSE(SettingsStore::Of(second).HasKey("LEVELINDEX"));
}

}  // namespace
