#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "support/WorldFixture.h"

namespace {

// The game binary on the start scene, headless; its exit status.
int RunGame(const std::string& arguments, const std::string& folder) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) +
                                " --headless --frames 120 --fixed-dt 0.02 --resolution 270x480 "
                                "--data-dir '" +
                                folder + "/data' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Colour {
    const char* what;
    unsigned char r, g, b;  // the debug view's line colours, as 8-bit values
    int least;              // pixels of it in the picture at the least
};

// Pixels of exactly this colour, give or take rounding.
int Count(const std::string& file, const Colour& colour) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return -1;
    }
    int count = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + i * 4;
        count += std::abs(p[0] - colour.r) <= 2 && std::abs(p[1] - colour.g) <= 2 &&
                 std::abs(p[2] - colour.b) <= 2;
    }
    stbi_image_free(pixels);
    return count;
}

TEST(DebugDrawScreenshot, TheDebugViewDrawsStagesEnemiesAndTheirReachOverTheLevel) {
    TemporaryDirectory folder;
    const std::string plain = folder.File("plain.png");
    const std::string debug = folder.File("debug.png");
    ASSERT_EQ(RunGame("--screenshot '" + plain + "'", folder.Path()), 0);
    ASSERT_EQ(RunGame("--debug-draw --screenshot '" + debug + "'", folder.Path()), 0);
    // The menu shows the first stage from where the character stands: its last waypoint is
    // close under the camera, so only a little of it shows.
    const Colour colours[] = {
        {"the active stage's waypoints", 255, 242, 51, 5},
        {"stand point to enemy lines", 255, 140, 26, 20},
        {"the enemies' reach", 255, 77, 230, 100},
        {"the aim ray", 255, 38, 38, 20},
    };
    for (const Colour& colour : colours) {
        SCOPED_TRACE(colour.what);
        EXPECT_GE(Count(debug, colour), colour.least) << debug;
        EXPECT_LT(Count(plain, colour), 5) << "the plain view has none of it: " << plain;
    }
}

}  // namespace
