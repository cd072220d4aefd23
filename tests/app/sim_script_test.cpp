// convoy-sim with --script, run as a player of the acceptance interface would: exit codes,
// messages and the transcript.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// simulator inherits the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    // Stays -1 if the program could not be started or was ended by a signal, so it cannot be
    // mistaken for one of the exit codes expected below.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        // A new number for each script keeps earlier files of the same test intact. The temporary
        // stream below closes at the end of its statement, so the text is on disk before another
        // process opens it.
        fs::path p = dir / ("script" + std::to_string(++scripts) + ".json");
        std::ofstream(p) << text;
        return p;
    }
    Result Sim(std::vector<std::string> args) {
        // CONVOY_SIM replaces the built binary when it is set and not empty.
        const char* env = std::getenv("CONVOY_SIM");
        std::string sim = env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim";
        std::vector<std::string> all = {sim, "--assets",
                                        CONVOY_SOURCE_DIR "/tests/fixtures/script_assets",
                                        "--data-dir", (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers refer to the strings in `all`, so `all` must be complete before the loop
        // and stay unchanged until the spawn. The closing null marks the end of the argument list.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Standard output and error go to files, not pipes: the parent does nothing but wait, and
        // a pipe nobody reads would block the child once it was full. O_TRUNC keeps a second Sim
        // call from showing the first one's output.
        posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid;
        Result r;
        if (posix_spawn(&pid, sim.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        // Read after waitpid, when the child has written all it will.
        r.out = Slurp(outPath);
        r.err = Slurp(errPath);
        return r;
    }
    // The transcript's lines without the time fields, for comparison.
    static std::vector<std::string> Kinds(const std::string& transcript,
                                          const std::string& skipKind = "log") {
        // Each kept line is cut from its "kind" key onwards and given a new opening brace, which
        // drops whatever stood before that key. Lines without a kind are skipped, as are those of
        // `skipKind`.
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < transcript.size()) {
            size_t nl = transcript.find('\n', at);
            std::string l = transcript.substr(at, nl - at);
            // If the last line has no newline, the substr above has already run to the end of the
            // text, and this sets `at` to the size so that the loop stops.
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

}  // namespace
