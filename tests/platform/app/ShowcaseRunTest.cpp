/*
 * Runs the built game as a separate process through the shell and judges it from outside, by its
 * exit status, its screenshot and the text it leaves in the data folder. RunGame starts the
 * process and ReadPicture turns the screenshot into a size and a set of colours. The last test
 * needs no process and calls the option parser directly.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/app/CommandLine.h"
#include "support/WorldFixture.h"

namespace {

// Runs the game binary headless; its exit status.
int RunGame(const std::string& arguments, const std::string& dataDir) {
    // The data folder is put in single quotes here, but the arguments go to the shell as they are,
    // so a caller must quote its own paths. Both output streams land in out.txt, which a test can
    // read afterwards.
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                                STAGESTRIKE_BINARY + " --headless --data-dir '" + dataDir + "' " +
                                arguments + " > '" + dataDir + "/out.txt' 2>&1";
    const int status = std::system(command.c_str());
    // The result of system is a wait status, in which an exit with 1 appears as 256 on Linux. A
    // shell that did not exit normally gives -1, which matches none of the expected statuses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::set<unsigned> colours;
};

Picture ReadPicture(const std::string& file) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    // A file that cannot be opened gives a picture of 0 by 0 without colours, so the size checks
    // fail.
    if (pixels == nullptr) {
        return picture;
    }
    // Every seventh pixel is enough for a count of colours. 1080 is not a multiple of 7, so the
    // sampled columns shift from row to row.
    for (int i = 0; i < picture.width * picture.height; i += 7) {
        const unsigned char* p = pixels + i * 4;
        // Five bits of each channel are kept, so tiny differences in shade do not count as new
        // colours: 255, 128, 8 becomes 31, 16, 1, packed as 32257.
        picture.colours.insert(p[0] >> 3 << 10 | p[1] >> 3 << 5 | p[2] >> 3);
    }
    stbi_image_free(pixels);
    return picture;
}

TEST(ShowcaseRunTest, TheHeadlessShowcaseWritesAScreenshotAtTheLogicalResolution) {
    TemporaryDirectory data;
    const std::string shot = data.File("shot.png");
    ASSERT_EQ(RunGame("--scene Showcase --frames 60 --fixed-dt 0.0166 --screenshot '" + shot + "'",
                      data.Path()),
              0);
    const Picture picture = ReadPicture(shot);
    EXPECT_EQ(picture.width, 1080);
    EXPECT_EQ(picture.height, 1920);
    EXPECT_GT(picture.colours.size(), 500u) << "the picture should show the scene";
}

TEST(ShowcaseRunTest, AnotherResolutionGivesAScreenshotOfThatSize) {
    TemporaryDirectory data;
    const std::string shot = data.File("small.png");
    ASSERT_EQ(RunGame("--scene Showcase --frames 2 --fixed-dt 0.0166 --resolution 540x960 "
                      "--screenshot '" +
                          shot + "'",
                      data.Path()),
              0);
    const Picture picture = ReadPicture(shot);
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);
}

TEST(ShowcaseRunTest, AnUnknownSceneEndsWithAnErrorAndStatusOne) {
    TemporaryDirectory data;
    EXPECT_EQ(RunGame("--scene NoSuchScene --frames 2", data.Path()), 1);
    std::ifstream log(data.File("log.txt"));
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("Scenes/NoSuchScene"), std::string::npos) << text;
}

// The exit status must tell of both failures, one at opening the file and one at writing it. With
// buffered output, a small picture's write error may show only when the file is flushed or closed.
TEST(ShowcaseRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TemporaryDirectory data;
    EXPECT_EQ(RunGame("--scene Showcase --frames 1 --fixed-dt 0.0166 --screenshot " +
                          data.File("no/such/folder/shot.png"),
                      data.Path()),
              1);
    // A device that takes no byte: the file opens, and every write fails.
    EXPECT_EQ(RunGame("--scene Showcase --frames 1 --fixed-dt 0.0166 --resolution 64x64 "
                      "--screenshot /dev/full",
                      data.Path()),
              1);
}

TEST(ShowcaseRunTest, AResolutionPastWhatTheRendererTakesIsAClearError) {
    TemporaryDirectory data;
    // A refused option ends with 2, unlike the 1 of a run that started and then failed.
    EXPECT_EQ(RunGame("--scene Showcase --frames 1 --resolution 8192x8192", data.Path()), 2);
    std::ifstream out(data.File("out.txt"));
    const std::string said((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(said.find("--resolution"), std::string::npos) << said;
    EXPECT_NE(said.find("4096"), std::string::npos) << "the limit is named: " << said;
}

struct SceneOptionCase {
    const char* value;
    bool accepted;
};

// A slash inside the name is allowed, but climbing out with "..", an absolute path, a backslash
// and an empty name are refused.
TEST(CommandLineSceneTest, TheSceneOptionTakesANameInsideTheSceneFolder) {
    const SceneOptionCase cases[] = {
        {"Showcase", true}, {"Levels/Level1", true}, {"../Secrets", false}, {"/etc/passwd", false},
        {"", false},        {"a\\b", false},
    };
    for (const SceneOptionCase& c : cases) {
        CommandLine options;
        std::string error;
        const char* argv[] = {"stagestrike", "--scene", c.value};
        EXPECT_EQ(options.Parse(3, argv, error), c.accepted) << c.value << ": " << error;
        if (c.accepted) {
            EXPECT_EQ(options.scene, c.value);
        }
    }
    EXPECT_NE(CommandLine::Usage().find("--scene NAME"), std::string::npos);
}

}  // namespace
