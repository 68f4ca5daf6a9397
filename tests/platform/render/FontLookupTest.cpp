/*
 * Checks which file FontLookup::Find returns: the family's own in the wanted weight, else the
 * fallback path if that file exists, else an empty string with a message in error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/FontLookup.h"
#include "support/WorldFixture.h"

namespace {

TEST(FontLookup, FindsTheGamesFontsThroughFontconfig) {
    for (const bool bold : {false, true}) {
        std::string error;
        // A fallback that does not exist: the file must come from fontconfig itself.
        const std::string file = FontLookup::Find("DejaVu Sans", bold, "/no/such/font.ttf", error);
        EXPECT_NE(file.find(bold ? "DejaVuSans-Bold" : "DejaVuSans"), std::string::npos)
            << file << " " << error;
        EXPECT_EQ(file.find("Oblique"), std::string::npos) << file;
    }
}

TEST(FontLookup, AnUnknownFamilyFallsBackOnTheFileOrIsOneClearError) {
    TemporaryDirectory folder;
    const std::string fallback = folder.File("Fallback.ttf");
    // These bytes are no font: Find hands the path back without judging the contents. The
    // temporary stream closes with the statement, so the file is complete before the lookup.
    std::ofstream(fallback) << "font bytes";
    std::string error;
    EXPECT_EQ(FontLookup::Find("No Such Family Anywhere", false, fallback, error), fallback)
        << "fontconfig's nearest other family is not taken";

    EXPECT_EQ(FontLookup::Find("No Such Family Anywhere", true, folder.File("gone.ttf"), error),
              "");
    // Bold was asked for, so the message names the weight along with the family.
    EXPECT_NE(error.find("No Such Family Anywhere Bold"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
