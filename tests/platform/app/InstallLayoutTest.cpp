/*
 * Checks where the game keeps its save and where it looks for its assets, with temporary folders
 * in place of a real home or install prefix. The data folder is worked out from two values passed
 * in as arguments, so no environment variable has to be set; a separate call then carries an older
 * folder's files to the new place. The asset search starts at the binary's folder and tries an
 * install tree, then a marker file, then a plain fallback name. Each test builds its own folders,
 * so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/UserDataDirectory.h"
#include "platform/resources/AssetLocation.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

// Opening the stream empties an existing file, so a second call replaces the text; the marker test
// relies on this.
void Touch(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Gives the first line without its newline, and an empty string for a missing file, so a file that
// was not moved fails the comparison.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

// A null pointer stands for an unset variable, as distinct from one set to an empty string. With
// neither value there is no old folder to look in, so expectedOld is empty.
struct DataHomeCase {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    const char* expectedOld;
};

TEST(UserDataDirectory, FollowsTheXdgDataHomeElseTheHomeFolder) {
    const DataHomeCase cases[] = {
        {"/xdg", "/home/ann", "/xdg/stagestrike", "/xdg/Stagestrike/Stagestrike"},
        {nullptr, "/home/ann", "/home/ann/.local/share/stagestrike",
         "/home/ann/.local/share/Stagestrike/Stagestrike"},
        {"", "/home/ann", "/home/ann/.local/share/stagestrike",
         "/home/ann/.local/share/Stagestrike/Stagestrike"},
        // A relative data home is not to be used.
        {"relative/data", "/home/ann", "/home/ann/.local/share/stagestrike",
         "/home/ann/.local/share/Stagestrike/Stagestrike"},
        {nullptr, nullptr, "stagestrike-data", ""},
    };
    for (const DataHomeCase& c : cases) {
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(UserDataDirectory::For(c.xdgDataHome, c.home), c.expected);
        EXPECT_EQ(UserDataDirectory::OldFor(c.xdgDataHome, c.home), c.expectedOld);
    }
}

TEST(UserDataDirectory, AnOldSaveMovesOverOnceWithEverythingInIt) {
    TemporaryDirectory home;
    const fs::path old = fs::path(home.Path()) / "Stagestrike" / "Stagestrike";
    const fs::path fresh = fs::path(home.Path()) / "stagestrike";
    Touch(old / "settings.db", "the save");
    Touch(old / "device-id", "the device");
    Touch(old / "log.txt", "old log");

    EXPECT_NE(UserDataDirectory::MoveOldData(old.string(), fresh.string()).find("moved"),
              std::string::npos);
    EXPECT_EQ(Read(fresh / "settings.db"), "the save");
    EXPECT_EQ(Read(fresh / "device-id"), "the device");
    EXPECT_EQ(Read(fresh / "log.txt"), "old log");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(old.parent_path())) << "the empty parent is tidied away";

    // A later start finds nothing left to move, and a newer save is never overwritten.
    EXPECT_EQ(UserDataDirectory::MoveOldData(old.string(), fresh.string()), "");
    Touch(old / "settings.db", "a stale save");
    EXPECT_EQ(UserDataDirectory::MoveOldData(old.string(), fresh.string()), "");
    EXPECT_EQ(Read(fresh / "settings.db"), "the save");
    EXPECT_EQ(Read(old / "settings.db"), "a stale save") << "left alone, not deleted";
}

// If the mere existence of the new folder counted as a newer save, the old one would be left
// behind.
TEST(UserDataDirectory, AnEmptyNewFolderDoesNotStopTheMove) {
    TemporaryDirectory home;
    const fs::path old = fs::path(home.Path()) / "old";
    const fs::path fresh = fs::path(home.Path()) / "new";
    Touch(old / "settings.db", "the save");
    fs::create_directories(fresh);
    EXPECT_NE(UserDataDirectory::MoveOldData(old.string(), fresh.string()), "");
    EXPECT_EQ(Read(fresh / "settings.db"), "the save");
}

TEST(AssetLocation, AnInstalledTreeComesFirstThenTheBuildTreesMarker) {
    TemporaryDirectory prefix;
    const fs::path bin = fs::path(prefix.Path()) / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(AssetLocation::FindFrom(bin.string()), "assets") << "nothing found";

    const fs::path source = fs::path(prefix.Path()) / "source-assets";
    fs::create_directories(source);
    // The marker's line ends in a newline, which must not end up in the path that is returned.
    Touch(bin / AssetLocation::kMarkerFile, source.string() + "\n");
    EXPECT_EQ(AssetLocation::FindFrom(bin.string()), source.string());

    // The marker is still in place here, so this result shows the order of the search. An empty
    // folder is enough to be chosen.
    fs::create_directories(fs::path(prefix.Path()) / "share" / "stagestrike");
    EXPECT_EQ(AssetLocation::FindFrom(bin.string()),
              (fs::path(prefix.Path()) / "share" / "stagestrike").string());

    Touch(bin / AssetLocation::kMarkerFile, "/no/such/folder\n");
    fs::remove_all(fs::path(prefix.Path()) / "share");
    EXPECT_EQ(AssetLocation::FindFrom(bin.string()), "assets") << "a stale marker is ignored";
}

}  // namespace
