/*
 * Checks which addresses may be handed to the system's opener program and what that program then
 * receives. Check() sorts an address into web, document or refused, and Open() starts the program
 * only for the first two. The fixture builds an asset folder with a docs folder inside and
 * replaces the opener with a script that records its arguments. Both the asset root and the opener
 * are static settings, so TearDown restores them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/Log.h"
#include "platform/device/WebOpener.h"
#include "platform/resources/ResourceLoader.h"
#include "support/WorldFixture.h"

namespace {

using Verdict = WebOpener::Verdict;

// A scratch asset folder with documents, a neighbour file outside them, a link that leads out,
// and a recording opener that writes each argument it gets on its own line.
class WebOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(assets.File("docs/legal"));
        std::ofstream(assets.File("docs/Privacy.html")) << "<p>privacy</p>";
        std::ofstream(assets.File("docs/legal/Terms.html")) << "<p>terms</p>";
        std::ofstream(assets.File("Secret.json")) << "{}";
        std::ofstream(assets.File("docs/Notes.txt")) << "notes";
        for (const char* runnable : {"docs/run.sh", "docs/Launch.desktop", "docs/tool"}) {
            std::ofstream(assets.File(runnable)) << "#!/bin/sh\ntouch /tmp/owned\n";
            // The mode makes these files ones that could really be run, so they must be refused
            // although they lie inside docs.
            chmod(assets.File(runnable).c_str(), 0755);
        }
        // The link has an accepted ending and sits inside docs; only following it shows that its
        // target lies outside.
        fs::create_symlink(assets.File("Secret.json"), assets.File("docs/Escape.html"));
        ResourceLoader::SetRoot(assets.Path());

        recorder = scratch.File("record-args");
        // The script writes to args.tmp and then renames it to args. The final name therefore
        // appears only with all lines in place, and RecordedArguments() cannot read half a list.
        std::ofstream(recorder) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                << scratch.File("args.tmp") << "\nmv " << scratch.File("args.tmp")
                                << " " << scratch.File("args") << "\n";
        chmod(recorder.c_str(), 0755);
        WebOpener::SetOpenerProgram(recorder);
    }
    void TearDown() override {
        WebOpener::SetOpenerProgram("xdg-open");
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    }

    // The recorder's lines once it has run; empty when it has not run within a few seconds.
    std::vector<std::string> RecordedArguments() {
        // The opener is a separate process that may still be running when Open() returns, hence
        // the polling: 300 waits of 10 ms, about three seconds.
        for (int i = 0; i < 300 && !std::filesystem::exists(scratch.File("args")); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        // If the file never came, the stream fails to open and the loop reads nothing, which gives
        // the empty result.
        std::ifstream in(scratch.File("args"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TemporaryDirectory assets;
    TemporaryDirectory scratch;
    std::string recorder;
};

struct AddressCase {
    std::string address;
    Verdict verdict;
};

TEST_F(WebOpenerTest, OnlyWebAddressesAndTheGamesOwnDocumentsPass) {
    const std::string docs = assets.File("docs");
    // A file address with no host or with localhost means this machine, and another host is
    // refused. "%2e%2e" is ".." once decoded, so that row points at Secret.json beside docs, just
    // as the plain ".." row does.
    const AddressCase cases[] = {
        {"https://example.com/privacy", Verdict::Web},
        {"HTTPS://Example.com", Verdict::Web},
        {"http://example.com:8080/a/b?x=1&y=2#top", Verdict::Web},
        {"https://www.instagram-example.org/stagestrike/", Verdict::Web},
        {"docs/Privacy.html", Verdict::Document},
        {"file://" + docs + "/legal/Terms.html", Verdict::Document},
        {"file://localhost" + docs + "/Privacy.html", Verdict::Document},
        {docs + "/Privacy.html", Verdict::Document},
        // Empty, other schemes, no host, user info, bad ports.
        {"", Verdict::Refused},
        {"ftp://example.com/file", Verdict::Refused},
        {"javascript:alert(1)", Verdict::Refused},
        {"mailto:someone@example.com", Verdict::Refused},
        {"https://", Verdict::Refused},
        {"https:///path", Verdict::Refused},
        {"https://user@example.com/", Verdict::Refused},
        {"https://example.com:80x/", Verdict::Refused},
        {"https://-rf.example.com/", Verdict::Refused},
        // Shell metacharacters, white space, control characters.
        {"https://example.com/$(touch /tmp/owned)", Verdict::Refused},
        {"https://example.com/`id`", Verdict::Refused},
        {"https://example.com/a;rm -rf ~", Verdict::Refused},
        {"https://example.com/a|sh", Verdict::Refused},
        {"https://example.com/ a", Verdict::Refused},
        {"https://example.com/\na", Verdict::Refused},
        {"; xdg-open https://example.com", Verdict::Refused},
        {"--help", Verdict::Refused},
        // Files outside the docs folder, however they are spelled.
        {"file:///etc/passwd", Verdict::Refused},
        {"file://" + docs + "/../Secret.json", Verdict::Refused},
        {"file://" + docs + "/%2e%2e/Secret.json", Verdict::Refused},
        {"docs/../Secret.json", Verdict::Refused},
        {"docs/Escape.html", Verdict::Refused},  // a link that leads out
        {"file://" + docs, Verdict::Refused},    // the folder itself
        {"docs/Missing.html", Verdict::Refused},
        {"file://otherhost/docs/Privacy.html", Verdict::Refused},
        {"/etc/passwd", Verdict::Refused},
        // Only the kinds of document the game ships; nothing the opener would run.
        {"docs/Notes.txt", Verdict::Document},
        {"docs/run.sh", Verdict::Refused},
        {"docs/Launch.desktop", Verdict::Refused},
        {"docs/tool", Verdict::Refused},
    };
    for (const AddressCase& c : cases) {
        const WebOpener::Checked checked = WebOpener::Check(c.address);
        EXPECT_EQ(checked.verdict, c.verdict) << "'" << c.address << "': " << checked.reason;
        if (checked.verdict == Verdict::Refused) {
            // A refusal must say why; the reason is also printed above when a verdict is not the
            // expected one.
            EXPECT_FALSE(checked.reason.empty()) << c.address;
        }
    }
}

TEST_F(WebOpenerTest, TheOpenerGetsTheAddressAsOneUntouchedArgument) {
    // The "?", "&" and "#" would have a meaning in a shell. The recorder writes one line per
    // argument, so an address cut short or split would not match the single line expected.
    const std::string address = "https://example.com/a/b?x=1&y=2#top";
    ASSERT_TRUE(WebOpener::Open(address));
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{address});
}

TEST_F(WebOpenerTest, ADocumentIsHandedOverAsItsFullPath) {
    ASSERT_TRUE(WebOpener::Open("docs/legal/Terms.html"));
    // The expected path is resolved too, since the temporary folder may itself be reached through
    // a link.
    const std::string expected =
        std::filesystem::canonical(assets.File("docs/legal/Terms.html")).string();
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{expected});
}

TEST_F(WebOpenerTest, ARefusedAddressIsAnErrorLineAndStartsNothing) {
    // An empty address, a file outside docs, and one with a shell command in it. That command
    // names a file in the scratch folder, so running it would leave a trace to look for.
    for (const std::string& address :
         {std::string(""), std::string("file:///etc/passwd"),
          std::string("https://example.com/$(touch " + scratch.File("owned") + ")")}) {
        // A new capture for each address, so the error line of one cannot satisfy the check for
        // the next.
        Log::Capture log;
        EXPECT_FALSE(WebOpener::Open(address));
        EXPECT_TRUE(log.ContainsError("WebOpener: refused to open")) << address;
    }
    // Nothing signals that a program was not started, so a recorder started by mistake gets a
    // moment to leave its file before the checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("args")));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("owned")));
}

TEST_F(WebOpenerTest, ADocsFolderThatIsALinkOutOfTheAssetsIsRefused) {
    TemporaryDirectory elsewhere;
    TemporaryDirectory linked;
    std::ofstream(elsewhere.File("Privacy.html")) << "<p>not ours</p>";
    // Here the docs folder itself is the link. The document does lie inside the folder once both
    // are resolved, so comparing those two is not enough: docs must also resolve to a place within
    // the assets.
    std::filesystem::create_symlink(elsewhere.Path(), linked.File("docs"));
    ResourceLoader::SetRoot(linked.Path());
    EXPECT_EQ(WebOpener::Check("docs/Privacy.html").verdict, Verdict::Refused);
    EXPECT_EQ(WebOpener::Check("file://" + linked.File("docs/Privacy.html")).verdict,
              Verdict::Refused);
}

TEST_F(WebOpenerTest, AnOpenerThatCannotRunIsAFailureAndNothingSaysOpening) {
    const std::string broken = scratch.File("broken-opener");
    std::ofstream(broken) << "\x7f"
                          << "not a program, although marked as one";
    // The file exists and may be executed, so the failure shows only when the system tries to run
    // it, and Open() must still return false.
    chmod(broken.c_str(), 0755);
    WebOpener::SetOpenerProgram(broken);
    Log::Capture log;
    EXPECT_FALSE(WebOpener::Open("https://example.com/"));
    // The log may speak of opening only once the program has really started, so a failed start
    // must leave no such line.
    EXPECT_FALSE(log.Contains("opening"));
    EXPECT_TRUE(log.ContainsError("could not start"));
}

TEST_F(WebOpenerTest, AMissingOpenerIsReportedNotPretended) {
    WebOpener::SetOpenerProgram("stagestrike-no-such-opener");
    Log::Capture log;
    EXPECT_FALSE(WebOpener::Open("https://example.com/"));
    // A program that does not exist gets its own message, apart from the "could not start" of one
    // that is there but cannot run.
    EXPECT_TRUE(log.ContainsError("is not installed"));
}

}  // namespace
