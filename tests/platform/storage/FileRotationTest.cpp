/*
 * Checks that rotation shifts full files up by one number, drops the oldest and keeps the total
 * size bounded. One test calls RotateIfFull directly with small files, the other lets the log
 * rotate by itself while it is being written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/FileRotation.h"
#include "platform/base/Log.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(FileRotation, AFullFileMovesUpAndTheOldestBeyondTheKeptOnesGoes) {
    TemporaryDirectory folder;
    const std::string file = folder.File("log.txt");
    for (int generation = 1; generation <= 5; ++generation) {
        // Exactly 100 bytes already count as full. The temporary stream closes at the end of this
        // statement, so the whole file is on disk before the rotation looks at it.
        std::ofstream(file) << std::string(100, 'a' + generation);
        EXPECT_TRUE(FileRotation::RotateIfFull(file, 100, 3));
        EXPECT_FALSE(fs::exists(file));
    }
    std::ofstream(file) << "small";
    EXPECT_FALSE(FileRotation::RotateIfFull(file, 100, 3)) << "a file below its bound stays";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file + ".4"));
    for (int n = 1; n <= 3; ++n) {
        std::ifstream in(file + "." + std::to_string(n));
        std::string text;
        in >> text;
        // Generations 1 to 5 write 'b' to 'f'. File .1 then holds 'f' (6 - 1 = 5), .2 'e' and .3
        // 'd', while 'b' and 'c' are gone.
        EXPECT_EQ(text, std::string(100, 'a' + 6 - n)) << "newest first";
    }
}

TEST(FileRotation, ALogThatKeepsGrowingDuringARunStaysBounded) {
    TemporaryDirectory folder;
    const std::string file = folder.File("log.txt");
    Log::SetQuiet(true);
    Log::OpenFile(file);
    const std::string line(1000, 'x');
    for (int i = 0; i < 5000; ++i) {  // about five times the bound
        Log::Error(line);
    }
    Log::CloseFile();
    Log::SetQuiet(false);
    uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        total += entry.file_size();
        ++files;
        EXPECT_LE(entry.file_size(), FileRotation::kMostBytes + 2 * line.size());
    }
    // The extra one is the live file beside its numbered predecessors.
    EXPECT_EQ(files, FileRotation::kKeptFiles + 1);
    EXPECT_LE(total, (FileRotation::kKeptFiles + 1) * (FileRotation::kMostBytes + 2 * line.size()));
}

}  // namespace
