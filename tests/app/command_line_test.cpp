// The command line of both front ends: what it reads into a run, and convoy-sim refusing bad
// command lines with exit code 2 and a message that names the option.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "front_end_process.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

struct Parsed {
    int code;
    RunOptions run;
    WindowOptions window;
    std::string out, err;
};

Parsed Parse(FrontEnd front, std::vector<std::string> args) {
    args.insert(args.begin(), ProgramName(front));
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.code = ParseCommandLine(front, int(argv.size()), argv.data(), &p.run, &p.window, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, ReadsEveryOptionInTheOrderGiven) {
    Parsed p = Parse(FrontEnd::Window, {"--windowed",
                                        "--size",
                                        "800x600",
                                        "--seed",
                                        "18446744073709551615",
                                        "--set",
                                        "A=-2147483648",
                                        "--set-string",
                                        "Name=a=b",
                                        "--set",
                                        "A=7",
                                        "--autopilot",
                                        "--script",
                                        "s.json",
                                        "--until",
                                        "prefs:key=A:value=7",
                                        "--seconds",
                                        "1e300",
                                        "--fps=30",
                                        "--scene",
                                        "2",
                                        "--transcript",
                                        "-",
                                        "--trace-text",
                                        "--screenshot",
                                        "x.png",
                                        "--at",
                                        "2.5"});
    ASSERT_EQ(p.code, -1) << p.err;
    EXPECT_TRUE(p.window.windowed);
    EXPECT_EQ(p.window.width, 800);
    EXPECT_EQ(p.window.height, 600);
    EXPECT_EQ(p.run.seed, UINT64_MAX);
    EXPECT_EQ(p.run.sets, (std::vector<std::pair<std::string, int>>{{"A", INT32_MIN}, {"A", 7}}));
    ASSERT_EQ(p.run.setStrings.size(), 1u);
    EXPECT_EQ(p.run.setStrings[0].second, "a=b");
    // The autopilot and the script start in the order given.
    ASSERT_EQ(p.run.extensions.size(), 2u);
    EXPECT_EQ(p.run.extensions[0].first->name, "autopilot");
    EXPECT_EQ(p.run.extensions[1].first->name, "script");
    EXPECT_EQ(p.run.extensions[1].second, "s.json");
    ASSERT_EQ(p.run.until.size(), 1u);
    EXPECT_EQ(p.run.until[0].kind, "prefs");
    EXPECT_EQ(p.run.until[0].fields.size(), 2u);
    // A bound too large to count frames in is no bound at all (not a wrapped-around one).
    EXPECT_EQ(p.run.seconds, 1e300);
    EXPECT_EQ(p.window.wallSeconds, 1e300);
    EXPECT_EQ(FrameBound(p.run.seconds, 30), INT64_MAX);
    EXPECT_EQ(FrameBound(400, 60), 24000);
    EXPECT_EQ(p.run.fps, 30);
    EXPECT_EQ(p.run.scene, 2);
    EXPECT_EQ(p.run.transcript, "-");
    EXPECT_TRUE(p.run.traceText);
    EXPECT_EQ(p.window.screenshot, "x.png");
    EXPECT_EQ(p.window.at, 2.5);
    EXPECT_FALSE(p.window.atRealtime);

    // The window's own options are unknown to the headless runner.
    Parsed sim = Parse(FrontEnd::Sim, {"--windowed"});
    EXPECT_EQ(sim.code, 2);
    EXPECT_NE(sim.err.find("convoy-sim: unknown option --windowed\nusage: convoy-sim"),
              std::string::npos)
        << sim.err;
}

TEST(CommandLine, HelpListsEachFrontEndsOptions) {
    Parsed sim = Parse(FrontEnd::Sim, {"--help"}), window = Parse(FrontEnd::Window, {"-h"});
    EXPECT_EQ(sim.code, 0);
    EXPECT_EQ(window.code, 0);
    for (const char* shared : {"--data-dir DIR ", "--until KIND[:FIELD=VALUE]...  end the run",
                               "--script VALUE ", "--autopilot ", "--trace-text "}) {
        EXPECT_NE(sim.out.find(shared), std::string::npos) << shared;
        EXPECT_NE(window.out.find(shared), std::string::npos) << shared;
    }
    EXPECT_EQ(sim.out.rfind("usage: convoy-sim [options]\n", 0), 0u);
    EXPECT_EQ(window.out.rfind("usage: convoy [options]\n", 0), 0u);
    EXPECT_EQ(sim.out.find("--windowed"), std::string::npos);
    EXPECT_NE(window.out.find("--bench-frames N      time N frames"), std::string::npos);

    // The headless runner also gives the component reference instead of a run.
    Parsed camera = Parse(FrontEnd::Sim, {"--describe", "Camera"});
    EXPECT_EQ(camera.code, 0);
    EXPECT_EQ(camera.out.rfind("## Camera\n", 0), 0u) << camera.out;
    Parsed nope = Parse(FrontEnd::Sim, {"--describe", "Nope"});
    EXPECT_EQ(nope.code, 2);
    EXPECT_NE(nope.err.find("convoy-sim: --describe: no component type"), std::string::npos);
    EXPECT_EQ(Parse(FrontEnd::Window, {"--describe"}).code, 2);
}

class SimCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("convoy_command_line_" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    testing::ProcessResult Sim(const std::vector<std::string>& args) {
        const char* env = std::getenv("CONVOY_SIM");
        std::vector<std::string> all = {
            "--assets",   CONVOY_SOURCE_DIR "/tests/fixtures/script_assets",
            "--data-dir", (dir / "data").string(),
            "--seconds",  "0.1"};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunProcess(env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim", all,
                                   dir / "io");
    }
    fs::path dir;
};

TEST_F(SimCommandLine, BadCommandLinesAreRefusedNamingTheOption) {
    for (const testing::BadCommandLine& c : testing::SharedBadCommandLines()) {
        std::string line;
        for (auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        testing::ProcessResult r = Sim(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.err.rfind("convoy-sim: ", 0), 0u) << r.err;
        for (const std::string& m : c.message) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    }
}

TEST_F(SimCommandLine, UntilMatchedByTheFirstSceneRunsNoFrame) {
    testing::ProcessResult r = Sim({"--until", "scene_loaded:index=0", "--transcript", "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"frame\":0,\"kind\":\"scene_loaded\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"frame\":1,"), std::string::npos) << r.out;
    // A number matches by value; a value of another kind does not.
    EXPECT_EQ(Sim({"--until", "scene_loaded:index=0.0"}).code, 0);
    testing::ProcessResult other = Sim({"--until", "scene_loaded:index=zero"});
    EXPECT_EQ(other.code, 3);
    EXPECT_NE(other.err.find("convoy-sim: --until never matched"), std::string::npos) << other.err;
}

}  // namespace
}  // namespace convoy
