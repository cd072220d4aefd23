// convoy-sim with --script, run as a player of the acceptance interface would: exit codes,
// messages and the transcript.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

using Result = convoy::support::Output;

class SimScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files. Ids
        // are reused in time, so leftovers of an earlier run are removed first.
        dir = fs::temp_directory_path() / ("convoy_sim_script_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Script(const std::string& text) {
        fs::path p = dir / ("script" + std::to_string(++scripts) + ".json");
        std::ofstream(p) << text;
        return p;
    }
    static constexpr const char* kFixtureAssets = CONVOY_SOURCE_DIR "/tests/fixtures/script_assets";
    static constexpr const char* kGameAssets = CONVOY_SOURCE_DIR "/assets";
    Result Sim(std::vector<std::string> args, const std::string& assets = kFixtureAssets) {
        const char* env = std::getenv("CONVOY_SIM");
        std::string sim = env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim";
        fs::remove_all(dir / "data");
        std::vector<std::string> all = {sim, "--assets", assets, "--data-dir",
                                        (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        return convoy::support::Command(all).Capture(dir);
    }
    // The transcript's lines without the time fields, for comparison.
    static std::vector<std::string> Kinds(const std::string& transcript,
                                          const std::string& skipKind = "log") {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < transcript.size()) {
            size_t nl = transcript.find('\n', at);
            std::string l = transcript.substr(at, nl - at);
            at = nl == std::string::npos ? transcript.size() : nl + 1;
            size_t k = l.find("\"kind\":");
            if (k == std::string::npos ||
                l.find("\"kind\":\"" + skipKind + "\"") != std::string::npos)
                continue;
            lines.push_back("{" + l.substr(k));
        }
        return lines;
    }
    fs::path dir;
    int scripts = 0;
};

TEST_F(SimScriptTest, AScriptOpensAndClosesAMessagePanelAndTheRunEndsWithIt) {
    // The transcript target "-" is standard output, which is why r.out is what gets compared.
    Result r = Sim({"--script", CONVOY_SOURCE_DIR "/tests/fixtures/script_ok.json", "--trace-text",
                    "--transcript", "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The order matters: a tween event comes before the matching change of the active flag, both
    // on opening and on closing. The panel is opened a second time and is still open when the
    // script ends.
    EXPECT_EQ(
        Kinds(r.out),
        (std::vector<std::string>{
            R"({"kind":"scene_loaded","index":0,"name":"Menu"})",
            R"({"kind":"tween","path":"Canvas/Message","open":true})",
            R"({"kind":"active","path":"Canvas/Message","value":true})",
            R"({"kind":"text","path":"Canvas/Message/PointText","text":"Soldiers are boarding."})",
            R"({"kind":"tween","path":"Canvas/Message","open":false})",
            R"({"kind":"active","path":"Canvas/Message","value":false})",
            R"({"kind":"tween","path":"Canvas/Message","open":true})",
            R"({"kind":"active","path":"Canvas/Message","value":true})",
        }));
    // The locked button's click was refused, in the log.
    EXPECT_NE(r.out.find("step 1 (click): \\\"Canvas/Locked\\\" is not active and interactable"),
              std::string::npos);
    // Same script, same transcript.
    Result again = Sim({"--script", CONVOY_SOURCE_DIR "/tests/fixtures/script_ok.json",
                        "--trace-text", "--transcript", "-"});
    // Compares the whole output, including the time fields and log lines that Kinds leaves out, so
    // the events must also fall at the same simulated times.
    EXPECT_EQ(again.out, r.out);
}

TEST_F(SimScriptTest, ExitCodesForBadAndUnfinishedScripts) {
    struct Case {
        std::string script;
        std::vector<std::string> extra;
        int code;
        std::string message;
    };
    // A script that is refused or whose step fails exits with 1, one cut short by --seconds exits
    // with 3, and one that reaches its end exits with 0. In the third case no quit event comes
    // within the second allowed. The autopilot steps succeed here, so the program supplies an
    // autopilot of its own.
    for (const Case& c : std::vector<Case>{
             {R"([{"wait": 0.1}, {"teleport": true}])", {}, 1, "step 2: unknown step \"teleport\""},
             {R"([{"wait": 0.1}, {"click": "Canvas/Gone"}])",
              {},
              1,
              "step 2 (click): nothing matches the selector Canvas/Gone"},
             {R"([{"wait_for": {"kind": "quit"}}])",
              {"--seconds", "1"},
              3,
              "did not reach its end: stopped at step 1 (wait_for)"},
             {R"([{"wait": 0.1}, {"call": {"on": "Canvas/Play", "op": "Fly"}}])",
              {},
              1,
              "step 2 (call): object \"Canvas/Play\" has no component with operation Fly"},
             {R"([{"autopilot": true}, {"wait": 0.1}, {"autopilot": false}])", {}, 0, ""},
             {R"([{"wait": 0.5}])", {}, 0, ""},
         }) {
        std::vector<std::string> args = {"--script", Script(c.script).string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Result r = Sim(args);
        EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
        // The two successful cases carry no message, and their error output is left unchecked.
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
        }
    }
}

// Each case: a run, and transcript lines that must come in this order (each line holding all of
// its pieces), with how many lines hold `counted` when it is given.
TEST_F(SimScriptTest, ScriptStepsActAsAPlayerWouldAndReadBackWhatTheyStaged) {
    struct Case {
        const char* name;
        bool game;  // the game's own assets, else the fixture's
        std::vector<std::string> args;
        std::string script;
        std::vector<std::vector<std::string>> lines;
        std::string counted = "";
        int count = 0;
    };
    const std::vector<Case> cases = {
        {"a drive holds until it is released, the handbrake too",
         false,
         {"--scene", "2"},
         R"([{"drive": {"accelerator": 0.3, "handbrake": true}}, {"wait": 0.05},
             {"set": {"on": "Canvas", "component": "MobileInput", "field": "accelerator", "value": 0}},
             {"wait": 0.05},
             {"get": {"on": "Canvas", "component": "MobileInput", "field": "accelerator"}},
             {"get": {"on": "Canvas", "component": "MobileInput", "field": "handbrake"}},
             {"release": true}, {"wait": 0.05},
             {"get": {"on": "Canvas", "component": "MobileInput", "field": "accelerator"}},
             {"get": {"on": "Canvas", "component": "MobileInput", "field": "handbrake"}}])",
         {{R"("kind":"field","path":"Canvas","component":"MobileInput","field":"accelerator","value":0.3})"},
          {R"("field":"handbrake","value":1})"},
          {R"("field":"accelerator","value":0})"},
          {R"("field":"handbrake","value":0})"}}},
        {"the autopilot takes over from a held drive and brings the truck to the pick-up",
         true,
         {"--scene", "1", "--set", "LevelNumber=1", "--set", "LevelNo=1", "--seconds", "60"},
         R"([{"drive": {"accelerator": 1}}, {"wait": 1}, {"drive": {"brake": 1}}, {"wait": 2},
             {"autopilot": true},
             {"wait_for": {"kind": "active", "path": "Canvas/HUD", "value": false}}])",
         {{R"("kind":"active","path":"Canvas/HUD","value":false)"}}},
        {"fields are set, read and waited for: the pick-up's check-in, fuel run out",
         true,
         {"--scene", "1", "--set", "LevelNumber=1", "--set", "LevelNo=1", "--seconds", "60",
          "--trace-text"},
         R"([{"wait": 0.1},
             {"get": {"on": "@PlayerStats", "component": "PlayerStats", "field": "FUEL"}},
             {"autopilot": true},
             {"wait_for": {"kind": "field", "on": "@OrvoPickAndDrop[TYPE=PickUp]",
                           "component": "OrvoPickAndDrop", "field": "checkedIn", "value": true}},
             {"get": {"on": "@OrvoPickAndDrop[TYPE=PickUp]", "component": "OrvoPickAndDrop",
                      "field": "checkedIn"}},
             {"set": {"on": "@PlayerStats", "component": "PlayerStats", "field": "FUEL", "value": 0}},
             {"wait_for": {"kind": "field", "on": "@PlayerStats", "component": "PlayerStats",
                           "field": "FUEL", "below": 0.5}},
             {"wait_for": {"kind": "time_scale", "value": 0}},
             {"get": {"on": "@PlayerStats", "component": "PlayerStats", "field": "FUEL"}}])",
         {{R"("kind":"field","path":"Campaign/Big Rig","component":"PlayerStats","field":"FUEL","value":100})"},
          {R"("kind":"active","path":"Canvas/HUD","value":false)"},
          {R"("kind":"field","path":"Campaign/Pick Up Points/Level1 PickUp","component":"OrvoPickAndDrop","field":"checkedIn","value":true})"},
          {R"("kind":"text")", "Vehicle out of fuel"},
          {R"("kind":"time_scale","value":0)"},
          {R"("field":"FUEL","value":0})"}}},
        {"a click lands on what is on top: a panel's picture, then the button over the target",
         false,
         {"--scene", "1"},
         R"([{"click": "Canvas/Corner"}, {"click": "Canvas/Under"}, {"wait": 0.05},
             {"click": "Canvas/Under"}, {"click": "Canvas/Corner"}, {"wait": 0.05}])",
         {{R"(\"Canvas/Corner\" is covered at (212, 138); the press landed on \"Canvas/Panel\")"},
          {R"(\"Canvas/Under\" is covered at (512, 288); the press landed on \"Canvas/Panel/Close\")"},
          {R"("kind":"active","path":"Canvas/Panel","value":false)"},
          {R"("kind":"active","path":"Canvas/UnderMark","value":true)"},
          {R"("kind":"active","path":"Canvas/CornerMark","value":true)"}},
         R"("kind":"active")",
         3},
        {"poses at the start and on the first frame at or after each interval of game time",
         false,
         {"--scene", "2", "--fps", "7", "--seconds", "1", "--watch", "Crate,Nowhere,@Canvas",
          "--watch-every", "0.25"},
         "",
         {{R"("t":0,)", R"("kind":"pose","path":"Crate","position":[1,2,3],"euler":[0,90,0])"},
          {R"("t":0,)", R"("kind":"pose","path":"Canvas","position":[0,0,0],"euler":[0,0,0])"},
          {R"("t":0.285714,)", R"("path":"Crate")"},
          {R"("t":0.571429,)", R"("path":"Crate")"},
          {R"("t":0.857143,)", R"("path":"Crate")"},
          {R"("t":1,)", R"("path":"Crate")"}},
         R"("kind":"pose")",
         10},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            args.push_back("--script");
            args.push_back(Script(c.script).string());
        }
        args.push_back("--transcript");
        args.push_back("-");
        Result r = c.game ? Sim(args, kGameAssets) : Sim(args);
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.err;
        std::vector<std::string> lines;
        for (size_t at = 0; at < r.out.size();) {
            size_t nl = r.out.find('\n', at);
            if (nl == std::string::npos) nl = r.out.size();
            lines.push_back(r.out.substr(at, nl - at));
            at = nl + 1;
        }
        size_t next = 0;
        for (const auto& want : c.lines) {
            auto holds = [&](const std::string& l) {
                for (const std::string& piece : want)
                    if (l.find(piece) == std::string::npos) return false;
                return true;
            };
            while (next < lines.size() && !holds(lines[next])) ++next;
            EXPECT_LT(next, lines.size())
                << c.name << ": no line with " << want.back() << " in its place\n"
                << r.out;
            ++next;
        }
        if (!c.counted.empty()) {
            int n = 0;
            for (const std::string& l : lines) n += l.find(c.counted) != std::string::npos;
            EXPECT_EQ(n, c.count) << c.name << "\n" << r.out;
        }
    }
}

}  // namespace
