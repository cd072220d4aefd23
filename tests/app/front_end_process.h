// The front ends run as a player runs them: a binary with an argument vector (no shell), its
// exit code, stdout and stderr. And the table of command lines both of them refuse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace convoy::testing {

using ProcessResult = support::Output;

inline std::string SlurpFile(const std::filesystem::path& p) {
    return support::ReadFile(p);
}

// Runs `exe` with `args`; stdout and stderr go through files in `dir`.
inline ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                                const std::filesystem::path& dir) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return support::Command(argv).Capture(dir);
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
