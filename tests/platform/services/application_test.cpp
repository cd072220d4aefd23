#include "platform/services/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transcript.h"
#include "support/transcript_recorder.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

class OpenUrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("convoy_opener_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Stands in for the desktop opener: writes each argument it was given on a line of its own.
        opener = dir / "record-argv";
        // The script writes to a temporary name and renames it as its last step. The ".out" file
        // therefore appears complete, and a reader waiting for it never sees half of it.
        std::ofstream(opener)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.tmp\"\n"
               "printf '%s\\n' \"$#\" >> \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n";
        // Without the execute right the script could not be started as a program.
        fs::permissions(opener, fs::perms::owner_all);
        Application::SetOpener(Application::Opener::System);
        Application::SetOpenerProgram(opener.string());
    }
    void TearDown() override {
        // These settings are static, so they would carry over: later tests expect the recording
        // opener.
        Application::SetOpener(Application::Opener::Record);
        Application::SetOpenerProgram("xdg-open");
        fs::remove_all(dir);
    }
    // The recorded argument lines (the last line is the argument count), once the opener ran.
    std::vector<std::string> Recorded() {
        fs::path out = opener.string() + ".out";
        // The opener runs as a separate process, so this polls for its result, for at most 500 x
        // 10 ms = 5 s. If the file never comes, the result is an empty list.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // Removed so that the wait for the next address does not pick up this result.
        fs::remove(out);
        return lines;
    }
    fs::path dir, opener;
};

TEST_F(OpenUrlTest, AddressReachesTheOpenerAsOneArgumentAndNoShellEverSeesIt) {
    const std::string marker = (dir / "pwned").string();
    for (const std::string& address : std::vector<std::string>{
             "https://example.test/page?a=1&b=2",
             "https://example.test/$(touch " + marker + ")",
             "https://example.test/; touch " + marker,
             "https://example.test/`touch " + marker + "`",
             "mailto:help@example.test?subject=Issues%20With&body=it's \"quoted\" | touch " +
                 marker,
         }) {
        support::TranscriptRecorder kinds;
        ASSERT_TRUE(Application::OpenURL(address)) << address;
        EXPECT_EQ(Recorded(), (std::vector<std::string>{address, "1"})) << address;
        EXPECT_FALSE(fs::exists(marker)) << address;
        EXPECT_EQ(kinds.Lines(),
                  std::vector<std::string>{"url \"address\":" + Transcript::Escape(address)});
    }
}

TEST_F(OpenUrlTest, RefusesWhatTheOpenerWouldReadAsAnOptionAndReportsAMissingOpener) {
    EXPECT_FALSE(Application::OpenURL("--version"));
    EXPECT_FALSE(Application::OpenURL(""));
    // Gives an opener that was started by mistake time to write its file, so that the check for
    // its absence means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opener.string() + ".out"));
    Application::SetOpenerProgram((dir / "no-such-opener").string());
    // The address itself is acceptable here; the call returns false because the program cannot be
    // started.
    EXPECT_FALSE(Application::OpenURL("https://example.test/"));
}

// Only the schemes of the game's own links open; any other address is refused with a log line,
// reaches no opener and is not recorded as opened, in the window and headless alike.
TEST_F(OpenUrlTest, OnlyWebAndMailAddressesOpen) {
    for (const std::string& address : std::vector<std::string>{
             "https://store.convoy.example/details?id=games.convoy.transport",
             "HTTP://convoy.example/privacy", "mailto:support@convoy.example?subject=Hi"}) {
        ASSERT_TRUE(Application::OpenURL(address)) << address;
        EXPECT_EQ(Recorded(), (std::vector<std::string>{address, "1"})) << address;
    }
    for (const std::string& address : std::vector<std::string>{
             "file:///etc/passwd", "FILE:///home", "javascript:alert(1)", "ftp://convoy.example/",
             "smb://host/share", "data:text/html,<b>hi</b>", "/etc/passwd", "convoy.example",
             " https://convoy.example/", "https//convoy.example", "-https://x", ""}) {
        for (auto opener : {Application::Opener::System, Application::Opener::Record}) {
            Application::SetOpener(opener);
            support::TranscriptRecorder kinds;
            EXPECT_FALSE(Application::OpenURL(address)) << address;
            const std::vector<std::string> logged = kinds.Fields("log");
            EXPECT_TRUE(kinds.Lines().empty()) << address;
            ASSERT_EQ(logged.size(), 1u) << address;
            EXPECT_NE(logged[0].find("OpenURL: refused"), std::string::npos) << logged[0];
        }
    }
    Application::SetOpener(Application::Opener::System);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opener.string() + ".out"));
}

TEST(ApplicationTest, HeadlessOpenUrlOnlyRecords) {
    support::TranscriptRecorder kinds;
    ASSERT_EQ(Application::opener(), Application::Opener::Record);
    EXPECT_TRUE(Application::OpenURL("https://example.test/$(id)"));
    EXPECT_EQ(kinds.Lines(),
              std::vector<std::string>{"url \"address\":\"https://example.test/$(id)\""});
}

TEST(ApplicationTest, QuitEndsTheRunAndToastsShowForTwoSeconds) {
    Engine engine;
    support::TranscriptRecorder kinds;
    Application::ShowToast("No Video is Availble, Please Try Later.");
    engine.Frame(1.0);
    ASSERT_EQ(Application::VisibleToasts().size(), 1u);
    EXPECT_EQ(Application::VisibleToasts()[0].text, "No Video is Availble, Please Try Later.");
    engine.Frame(1.0);
    EXPECT_TRUE(Application::VisibleToasts().empty());
    EXPECT_FALSE(engine.quitRequested);
    Application::Quit();
    EXPECT_TRUE(engine.quitRequested);
    EXPECT_EQ(kinds.Lines(),
              (std::vector<std::string>{
                  "toast \"text\":\"No Video is Availble, Please Try Later.\"", "quit "}));
}

TEST(ApplicationTest, ScreenKeepsTheRequestedResolutionAndTellsTheWindow) {
    // Static, so that the lambda can write to it without capturing anything.
    static int applied[3];
    Screen::SetApplyHook(
        [](int w, int h, bool f) { applied[0] = w, applied[1] = h, applied[2] = f; });
    Screen::SetResolution(1024, 576, true);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(applied[1], 576);
    // A width of 0 rejects the whole call, including its windowed flag, which is why full screen
    // is still on below.
    Screen::SetResolution(0, 576, false);  // nonsense is ignored
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false);
    EXPECT_EQ(applied[2], 0);
    // Takes the hook away so that later tests do not call it.
    Screen::SetApplyHook(nullptr);
}

}  // namespace
}  // namespace convoy
