// The window takes the headless runner's options and runs them alike: the same refusals of a
// bad command line, the same transcript of a script, --until ending the run, and a screenshot
// time the game never gets to (its clock stands still) given up on early.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../app/front_end_process.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;

const std::string kScriptAssets = CONVOY_SOURCE_DIR "/tests/fixtures/script_assets";

class WindowFrontEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(CONVOY_BINARY_DIR) / "window_shots" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    // The game in a window (software GL), with the assets given and a data folder of its own.
    ProcessResult Game(const std::string& assets, std::vector<std::string> args,
                       const std::string& data = "data") {
        args.insert(args.begin(),
                    {"--windowed", "--assets", assets, "--data-dir", (dir / data).string()});
        return testing::RunProcess(CONVOY_GAME, args, dir / "io");
    }
    ProcessResult Sim(const std::string& assets, std::vector<std::string> args) {
        args.insert(args.begin(), {"--assets", assets, "--data-dir", (dir / "sim_data").string()});
        return testing::RunProcess(fs::path(CONVOY_GAME).parent_path() / "convoy-sim", args,
                                   dir / "io");
    }
    // The transcript's lines from "kind" on, without the log lines (the window logs its sound
    // device, the headless runner has none).
    static std::vector<std::string> Events(const std::string& transcript) {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < transcript.size()) {
            size_t nl = transcript.find('\n', at);
            std::string l = transcript.substr(at, nl - at);
            at = nl == std::string::npos ? transcript.size() : nl + 1;
            size_t k = l.find("\"kind\":");
            if (k != std::string::npos && l.find("\"kind\":\"log\"") == std::string::npos)
                lines.push_back(l.substr(k));
        }
        return lines;
    }
    fs::path dir;
};

TEST_F(WindowFrontEnd, BadCommandLinesAreRefusedAsConvoySimRefusesThem) {
    std::vector<testing::BadCommandLine> cases = testing::SharedBadCommandLines();
    cases.insert(
        cases.end(),
        {
            {{"--size", "100x"}, 2, {"--size needs WIDTHxHEIGHT (64..8192), got \"100x\""}},
            {{"--size", " 640x480"}, 2, {"--size needs WIDTHxHEIGHT"}},
            {{"--at", "nan"}, 2, {"--at needs seconds, got \"nan\""}},
            {{"--at-realtime", "-1"}, 2, {"--at-realtime needs seconds, got \"-1\""}},
            {{"--bench-frames", "1e999"}, 2, {"--bench-frames needs a whole number"}},
            {{"--bench-frames", "0"}, 2, {"--bench-frames needs a whole number"}},
        });
    for (const testing::BadCommandLine& c : cases) {
        std::string line;
        for (auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        std::vector<std::string> args{"--seconds", "0.1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult r = Game(kScriptAssets, args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find("convoy: " + c.message[0]), std::string::npos) << r.err;
        for (const std::string& m : c.message) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    }
}

TEST_F(WindowFrontEnd, AScriptWritesTheSameTranscriptAndEndsTheRun) {
    const std::string script = CONVOY_SOURCE_DIR "/tests/fixtures/script_ok.json";
    std::string windowT = (dir / "window.jsonl").string(), simT = (dir / "sim.jsonl").string();
    ProcessResult w =
        Game(kScriptAssets, {"--script", script, "--trace-text", "--transcript", windowT});
    ProcessResult s =
        Sim(kScriptAssets, {"--script", script, "--trace-text", "--transcript", simT});
    ASSERT_EQ(w.code, 0) << w.err;
    ASSERT_EQ(s.code, 0) << s.err;
    std::vector<std::string> events = Events(testing::SlurpFile(windowT));
    EXPECT_EQ(events, Events(testing::SlurpFile(simT)));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), R"("kind":"scene_loaded","index":0,"name":"Menu"})");
    // The texts the script typed are there, as --trace-text writes them.
    EXPECT_NE(testing::SlurpFile(windowT).find("\"kind\":\"text\""), std::string::npos);

    // A script that cannot get to its end before --seconds: exit 3, and why.
    std::string waits = (dir / "waits.json").string();
    std::ofstream(waits) << R"([{"wait_for": {"kind": "quit"}}])";
    ProcessResult unfinished = Game(kScriptAssets, {"--script", waits, "--seconds", "1"});
    EXPECT_EQ(unfinished.code, 3) << unfinished.err;
    EXPECT_NE(unfinished.err.find("did not reach its end: stopped at step 1 (wait_for)"),
              std::string::npos)
        << unfinished.err;
}

TEST_F(WindowFrontEnd, UntilEndsTheRunOrSaysItNeverMatched) {
    const std::string script = CONVOY_SOURCE_DIR "/tests/fixtures/script_ok.json";
    std::string t = (dir / "until.jsonl").string();
    // The message panel's first closing ends the run, before the script opens it again.
    ProcessResult r = Game(
        kScriptAssets,
        {"--script", script, "--until", "tween:path=Canvas/Message:open=false", "--transcript", t});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> events = Events(testing::SlurpFile(t));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), R"("kind":"tween","path":"Canvas/Message","open":false})");

    ProcessResult never = Game(kScriptAssets, {"--until", "quit", "--seconds", "1"});
    EXPECT_EQ(never.code, 3) << never.err;
    EXPECT_NE(never.err.find("convoy: --until never matched"), std::string::npos) << never.err;
}

TEST_F(WindowFrontEnd, AScreenshotTimeTheFrozenGameNeverGetsToFailsEarlyNamingAt) {
    // The consent question waits for an answer with the game's clock stopped: game time 1 is
    // never reached, and real time passing with no game time says so long before the --seconds
    // bound (600 s) would.
    const std::string assets = CONVOY_SOURCE_DIR "/tests/fixtures/window/assets";
    std::string png = (dir / "never.png").string();
    ProcessResult r = Game(assets, {"--scene", "5", "--screenshot", png, "--at", "1"});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("convoy: --at 1: game time stood still at 0 s for 20 s of real time"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(png));
    // By real time the screenshot is taken; and once the question is answered the clock runs.
    ProcessResult real =
        Game(assets, {"--scene", "5", "--screenshot", png, "--at-realtime", "0.5"}, "real");
    EXPECT_EQ(real.code, 0) << real.err;
    EXPECT_TRUE(fs::exists(png));
    ProcessResult answered =
        Game(assets, {"--scene", "5", "--set", "showConsent=1", "--screenshot", png, "--at", "1"},
             "answered");
    EXPECT_EQ(answered.code, 0) << answered.err;
}

}  // namespace
}  // namespace convoy
