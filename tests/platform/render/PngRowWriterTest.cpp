/*
 * Checks the PNG writer by decoding its files with stb_image and comparing every byte, then by
 * making it fail in several ways. A writer is opened on a path with a fixed size, takes the rows
 * one at a time from the top, and is closed with Finish, whose result tells whether the picture is
 * whole.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <vector>

#include "platform/render/PngRowWriter.h"
#include "support/WorldFixture.h"

namespace {

// Distinct texels everywhere, alpha included, so that a swapped row, channel or texel shows.
std::vector<unsigned char> Pattern(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        // Neighbouring bytes differ by 37 or 38. The i / 5 term breaks the repeat every 256 bytes
        // that i * 37 alone would have: byte 0 is 0 and byte 256 is 51.
        rgba[i] = static_cast<unsigned char>((i * 37 + i / 5) % 256);
    }
    return rgba;
}

TEST(PngRowWriterTest, RowsWrittenTopFirstDecodeToThePicture) {
    struct Case {
        int width;
        int height;
    };
    for (const Case size : {Case{1, 1}, Case{7, 3}, Case{300, 2}, Case{2, 300}}) {
        TemporaryDirectory folder;
        const std::string file = folder.File("picture.png");
        const std::vector<unsigned char> rgba = Pattern(size.width, size.height);
        PngRowWriter png(file, size.width, size.height);
        ASSERT_TRUE(png.Ok());
        for (int y = 0; y < size.height; ++y) {
            EXPECT_TRUE(png.WriteRow(rgba.data() + static_cast<size_t>(y) * size.width * 4));
        }
        ASSERT_TRUE(png.Finish()) << size.width << " x " << size.height;
        int width = 0;
        int height = 0;
        int channels = 0;
        // The 4 asks for RGBA whatever the file holds, so the buffer has the same layout as the
        // pattern.
        unsigned char* decoded = stbi_load(file.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + rgba.size()), rgba)
            << size.width << " x " << size.height;
        stbi_image_free(decoded);
    }
}

TEST(PngRowWriterTest, AFileThatCannotBeWrittenOrIsLeftShortIsAFailure) {
    TemporaryDirectory folder;
    const std::vector<unsigned char> rgba = Pattern(64, 64);
    const auto write = [&](const std::string& file, int rows) {
        PngRowWriter png(file, 64, 64);
        for (int y = 0; y < rows; ++y) {
            // The result is dropped on purpose: a failed row must still show in what Finish
            // returns.
            png.WriteRow(rgba.data() + static_cast<size_t>(y) * 64 * 4);
        }
        return png.Finish();
    };
    EXPECT_TRUE(write(folder.File("whole.png"), 64));
    EXPECT_FALSE(write(folder.File("missing/folder.png"), 64));
    EXPECT_FALSE(write(folder.File("short.png"), 63));  // a row missing
    // On Linux this device opens normally and refuses the data written to it, so the failure comes
    // after a successful open, unlike the missing folder above.
    EXPECT_FALSE(write("/dev/full", 64));               // no room on the device
    PngRowWriter tooMany(folder.File("long.png"), 64, 1);
    EXPECT_TRUE(tooMany.WriteRow(rgba.data()));
    // The picture was declared one row high. The extra row is refused, and Finish then fails
    // although the first row was accepted.
    EXPECT_FALSE(tooMany.WriteRow(rgba.data()));
    EXPECT_FALSE(tooMany.Finish());
}

}  // namespace
