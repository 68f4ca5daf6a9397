/*
 * Feeds oversized and cut-off files to the texture and font loaders and expects a null result with
 * a logged error. Each test writes its files into a temporary directory and captures the log
 * around the load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/ui/Font.h"
#include "support/WorldFixture.h"

namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A PNG signature and header chunk claiming the given size; nothing follows.
std::string PngHeader(uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the zero bytes, which would otherwise end the string. The chunk
    // length 13 covers two sizes of 4 bytes and the 5 bytes after them.
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t value : {width, height}) {
        // Highest byte first, as PNG stores its numbers: 10000 is written as 00 00 27 10.
        for (int shift = 24; shift >= 0; shift -= 8) {
            png += static_cast<char>(value >> shift & 0xff);
        }
    }
    png += std::string("\x08\x06\0\0\0", 5);  // 8 bits, RGBA
    png += std::string(4, '\0');              // the checksum, which the size check never reads
    return png;
}

TEST(HostileAssets, APictureThatClaimsToBeHugeIsRefusedBeforeItIsDecoded) {
    TemporaryDirectory assets;
    std::filesystem::create_directories(assets.File("Pictures"));
    std::ofstream(assets.File("Pictures/Huge.png"), std::ios::binary) << PngHeader(10000, 10000);
    ResourceLoader::SetRoot(assets.Path());
    Log::Capture log;
    EXPECT_EQ(ResourceLoader::Load<Texture>("Pictures/Huge"), nullptr);
    EXPECT_TRUE(log.ContainsError("at most 4096"));
    // The root is set for the whole program, not for this test, so it is put back for the tests
    // that run later.
    ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
}

TEST(HostileAssets, ATruncatedFontIsRefusedAndTheWholeOneLoads) {
    std::ifstream in(kFontFile, std::ios::binary);
    ASSERT_TRUE(in) << "fonts-dejavu-core provides " << kFontFile;
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    TemporaryDirectory folder;
    for (size_t keep : {size_t{0}, size_t{11}, size_t{200}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(keep);
        std::ofstream(folder.File("Cut.ttf"), std::ios::binary) << whole.substr(0, keep);
        // A fresh capture for each cut, so the message of an earlier refusal cannot satisfy the
        // check.
        Log::Capture log;
        EXPECT_EQ(Font::Load(folder.File("Cut.ttf")), nullptr);
        EXPECT_TRUE(log.ContainsError("Font"));
    }
    EXPECT_NE(Font::Load(kFontFile), nullptr);
}

}  // namespace
