/*
 * Checks the recording format by writing its lines with RecordedRun, saving them to a temporary
 * file and loading them again, and checks which command line arguments go with a recording. A
 * recording is text with one JSON object to a line: the header first, then inputs and digests in
 * frame order, then an optional end line. Loading sorts the lines into separate lists and, on
 * failure, leaves a one-line reason in the error string. The damaged files are built from the same
 * header the good ones use, so a change to the format reaches both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/RecordingFormat.h"
#include "platform/app/RunArguments.h"
#include "support/WorldFixture.h"

namespace {

// The text is written by its size and in binary mode, so control bytes and newlines reach the file
// unchanged. A failed ASSERT leaves only this helper, not the test that called it.
void WriteFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The values are picked to break a careless writer: 4000000000 is past the signed 32-bit limit of
// 2147483647, one number is negative, and the last text holds quotes and a newline that must be
// escaped to stay on one line.
RecordedRun::Header SomeHeader() {
    RecordedRun::Header header;
    header.version = "0.1.0";
    header.build = "0.1.0+abc";
    header.assets = "0123456789abcdef";
    header.device = "149f3f71-2d15-471f-a350-a487bd0dbbe8";
    header.seed = 4000000000u;
    header.step = 0.0166f;
    header.args = {"--autoplay", "--levels", "2"};
    header.settings = {{"MONEY", true, -5, {}}, {"Quote", false, 0, "say \"hi\"\n"}};
    return header;
}

TEST(RecordingFormat, WhatIsWrittenReadsBackExactly) {
    TemporaryDirectory folder;
    // Six significant digits would not do for these positions: 1919.9999 would be written as 1920,
    // and 333.33334 as 333.333, which reads back as another float. Two inputs share frame 3, so
    // equal frames must be accepted and keep their order.
    RecordedRun::Input down{3, RecordedRun::Kind::Down, {0.1f, 1919.9999f}, {}, false};
    RecordedRun::Input move{3, RecordedRun::Kind::Move, {1e-7f, 333.33334f}, {}, false};
    RecordedRun::Input key{70, RecordedRun::Kind::Key, {}, "Escape", false};
    RecordedRun::Input focus{71, RecordedRun::Kind::Focus, {}, {}, true};
    const std::string text = RecordedRun::HeaderLine(SomeHeader()) + "\n" +
                             RecordedRun::InputLine(down) + "\n" + RecordedRun::InputLine(move) +
                             "\n" + RecordedRun::DigestLine({60, "feedface00000000"}) + "\n" +
                             RecordedRun::InputLine(key) + "\n" + RecordedRun::InputLine(focus) +
                             "\n" + RecordedRun::EndLine(90) + "\n";
    WriteFile(folder.File("run.jsonl"), text);

    RecordedRun run;
    std::string error;
    ASSERT_TRUE(RecordedRun::Load(folder.File("run.jsonl"), run, error)) << error;
    const RecordedRun::Header expected = SomeHeader();
    EXPECT_EQ(run.header.build, expected.build);
    EXPECT_EQ(run.header.device, expected.device);
    EXPECT_EQ(run.header.seed, expected.seed);
    EXPECT_EQ(run.header.step, expected.step) << "the step must come back bit for bit";
    EXPECT_EQ(run.header.args, expected.args);
    ASSERT_EQ(run.header.settings.size(), 2u);
    EXPECT_EQ(run.header.settings[0].intValue, -5);
    EXPECT_EQ(run.header.settings[1].textValue, "say \"hi\"\n");
    ASSERT_EQ(run.inputs.size(), 4u);
    EXPECT_EQ(run.inputs[0].position, down.position) << "positions come back bit for bit";
    EXPECT_EQ(run.inputs[1].position, move.position);
    EXPECT_EQ(run.inputs[1].kind, RecordedRun::Kind::Move);
    EXPECT_EQ(run.inputs[2].key, "Escape");
    EXPECT_TRUE(run.inputs[3].paused);
    // The digest stood between the inputs in the file but comes back in its own list, which is why
    // the inputs still count four.
    ASSERT_EQ(run.digests.size(), 1u);
    EXPECT_EQ(run.digests[0].frame, 60u);
    EXPECT_EQ(run.endFrame, 90u);
    // The end line decides here: 90 lies past the last input at 71 and the digest at 60.
    EXPECT_EQ(run.LastFrame(), 90u);
}

// A run that was broken off is still a usable recording. Its end frame stays unset, and LastFrame
// falls back to 120, the frame of the digest.
TEST(RecordingFormat, ARunThatStoppedWithoutItsEndLineEndsAtItsLastLine) {
    TemporaryDirectory folder;
    WriteFile(folder.File("run.jsonl"), RecordedRun::HeaderLine(SomeHeader()) + "\n" +
                                            RecordedRun::DigestLine({120, "00"}) + "\n");
    RecordedRun run;
    std::string error;
    ASSERT_TRUE(RecordedRun::Load(folder.File("run.jsonl"), run, error)) << error;
    EXPECT_FALSE(run.endFrame.has_value());
    EXPECT_EQ(run.LastFrame(), 120u);
}

struct BadFile {
    const char* name;
    std::string text;
    const char* reason;  // a piece of the one-line error
};

class BadRecording : public ::testing::TestWithParam<BadFile> {};

// The reason is looked for as a piece of the message, so the wording around it may change, but the
// message may not grow past one line.
TEST_P(BadRecording, IsRefusedWithItsReason) {
    TemporaryDirectory folder;
    WriteFile(folder.File("run.jsonl"), GetParam().text);
    RecordedRun run;
    std::string error;
    EXPECT_FALSE(RecordedRun::Load(folder.File("run.jsonl"), run, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

// Has to stand above the list of cases, which cuts it short or adds lines to it.
const std::string kHeader = RecordedRun::HeaderLine(SomeHeader()) + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecording,
    ::testing::Values(
        BadFile{"Empty", "", "empty"},
        BadFile{"Garbage",
                std::string("\x7f"
                            "ELF\x01\x02\x03 binary junk\n",
                            20),
                "not JSON"},
        BadFile{"CutInTheHeader", kHeader.substr(0, kHeader.size() / 2), "cut off"},
        BadFile{"CutInALine", kHeader + "{\"frame\":3,\"type\":\"do", "cut off"},
        BadFile{"OtherJson", "{\"hello\":1}\n", "not the header"},
        BadFile{"NewerFormat", "{\"recording\":\"stagestrike\",\"format\":2,\"version\":\"9\"}\n",
                "format 2"},
        BadFile{"HeaderWithoutSeed",
                "{\"recording\":\"stagestrike\",\"format\":1,\"version\":\"0\",\"build\":\"b\","
                "\"assets\":\"a\",\"device\":\"d\",\"step\":0.02,\"args\":[],\"settings\":[]}\n",
                "lacks"},
        BadFile{"ZeroStep",
                "{\"recording\":\"stagestrike\",\"format\":1,\"version\":\"0\",\"build\":\"b\","
                "\"assets\":\"a\",\"device\":\"d\",\"seed\":1,\"step\":0,\"args\":[],"
                "\"settings\":[]}\n",
                "step"},
        BadFile{"FramesGoingBack",
                kHeader + "{\"frame\":9,\"type\":\"up\",\"x\":1,\"y\":2}\n"
                          "{\"frame\":8,\"type\":\"up\",\"x\":1,\"y\":2}\n",
                "line 3"},
        BadFile{"PointerWithoutPosition", kHeader + "{\"frame\":9,\"type\":\"down\"}\n", "x and y"},
        BadFile{"UnknownKind", kHeader + "{\"frame\":9,\"type\":\"wiggle\"}\n", "'wiggle'"},
        BadFile{"LinesAfterTheEnd",
                kHeader + "{\"frame\":9,\"type\":\"end\"}\n{\"frame\":9,\"type\":\"end\"}\n",
                "follows the end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingFormat, AFolderOrAMissingFileIsNotARecording) {
    TemporaryDirectory folder;
    RecordedRun run;
    std::string error;
    EXPECT_FALSE(RecordedRun::Load(folder.File("absent.jsonl"), run, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    EXPECT_FALSE(RecordedRun::Load(folder.Path(), run, error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

// Options are given both as two arguments and joined with an equals sign, and a dropped option
// must take its value along, or "/tmp/x" would be left as a stray argument. The seed and the step
// are dropped because the header has its own fields for them.
TEST(RunArguments, TheRecordingKeepsWhatShapesTheRunAndNothingElse) {
    const std::vector<std::string> given = {
        "--headless", "--autoplay",     "--data-dir",   "/tmp/x",  "--levels",
        "3",          "--seed=5",       "--fixed-dt",   "0.02",    "--record",
        "f.jsonl",    "--window=10x10", "--resolution", "270x480", "--ads=unavailable"};
    EXPECT_EQ(RunArguments::Shaping(given),
              (std::vector<std::string>{"--autoplay", "--levels", "3", "--resolution", "270x480",
                                        "--ads=unavailable"}));
    // An empty answer means that every argument may go with a replay. The rule is not the same as
    // the one for Shaping: "--seed" is left out of a recording, yet refused beside a replay.
    EXPECT_EQ(RunArguments::FirstNotForReplay(
                  {"--headless", "--data-dir", "d", "--frames", "9", "--replay", "r"}),
              "");
    EXPECT_EQ(RunArguments::FirstNotForReplay({"--headless", "--replay", "r", "--autoplay"}),
              "--autoplay");
    EXPECT_EQ(RunArguments::FirstNotForReplay({"--seed", "3", "--replay", "r"}), "--seed");
}

}  // namespace
