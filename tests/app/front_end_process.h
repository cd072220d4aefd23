// The front ends run as a player runs them: a binary with an argument vector (no shell), its
// exit code, stdout and stderr. And the table of command lines both of them refuse.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace convoy::testing {

struct ProcessResult {
    int code = -1;
    std::string out, err;
};

inline std::string SlurpFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `exe` with `args`; stdout and stderr go through files in `dir`.
inline ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                                const std::filesystem::path& dir) {
    static std::atomic<int> runs{0};
    std::filesystem::create_directories(dir);
    std::string tag = std::to_string(getpid()) + "_" + std::to_string(++runs);
    std::string outPath = (dir / ("out_" + tag)).string(),
                errPath = (dir / ("err_" + tag)).string();
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessResult r;
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = SlurpFile(outPath);
    r.err = SlurpFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

// A command line a front end must refuse, with the exit code and pieces of the message.
struct BadCommandLine {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> message;
};

// What both front ends refuse alike (the first scene's index is checked against the build table
// of the assets given, tests/fixtures/script_assets, which has only scene 0).
inline std::vector<BadCommandLine> SharedBadCommandLines() {
    return {
        {{"--seconds", "nan"}, 2, {"--seconds needs a positive number, got \"nan\""}},
        {{"--seconds", "inf"}, 2, {"--seconds needs a positive number, got \"inf\""}},
        {{"--seconds", "1e999"}, 2, {"--seconds needs a positive number, got \"1e999\""}},
        {{"--seconds", "-1"}, 2, {"--seconds needs a positive number, got \"-1\""}},
        {{"--scene", "4294967297"}, 2, {"--scene needs a build index 0..2147483647"}},
        {{"--scene", "-1"}, 2, {"--scene needs a whole number, got \"-1\""}},
        {{"--scene", "99"},
         2,
         {"--scene 99: ", "tests/fixtures/script_assets/scenes/build.json has no index 99"}},
        {{"--scene", " 1"}, 2, {"--scene needs a whole number, got \" 1\""}},
        {{"--seed", "1.5"}, 2, {"--seed needs a whole number, got \"1.5\""}},
        {{"--seed", "18446744073709551616"}, 2, {"--seed needs a whole number"}},
        {{"--fps", "0"}, 2, {"--fps must be 1..1000"}},
        {{"--until", "scene_loaded:index="}, 2, {"--until filter \"index=\" has no value"}},
        {{"--until", ":index=0"}, 2, {"--until needs an event kind"}},
        {{"--until", "scene_loaded:index"}, 2, {"--until filters are FIELD=VALUE"}},
        {{"--set", "K= 5"}, 2, {"--set needs a 32-bit integer value: K= 5"}},
        {{"--set", "K=+5"}, 2, {"--set needs a 32-bit integer value: K=+5"}},
        {{"--set", "K=2147483648"}, 2, {"--set needs a 32-bit integer value"}},
        {{"--set", "=5"}, 2, {"--set needs KEY=VALUE, got \"=5\""}},
        {{"--set-string", "TEXT"}, 2, {"--set-string needs KEY=VALUE"}},
        {{"--seed"}, 2, {"--seed needs a value"}},
        {{"--script"}, 2, {"--script needs a value"}},
        {{"--transcript", "/no/such/folder/t.jsonl"}, 2, {"cannot write the transcript"}},
        {{"--teleport"}, 2, {"unknown option --teleport"}},
        {{"stray"}, 2, {"unknown option stray"}},
    };
}

}  // namespace convoy::testing
