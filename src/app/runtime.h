#pragma once
// What both runners share: their common options and the start-up of a run (assets, data folder,
// preferences, seed, build table, first scene).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_extension.h"

namespace convoy {

class Engine;

struct RunOptions {
    std::string dataDir;
    std::string assets;
    uint64_t seed = 1;
    int fps = 60;
    int scene = 0;
    std::vector<std::pair<std::string, int>> sets;
    std::vector<std::pair<std::string, std::string>> setStrings;
    double seconds = 600;
    std::vector<std::string> until;
    std::string transcript;
    bool traceText = false;
    std::vector<std::string> watch;  // --watch: objects whose poses are reported
    double watchEvery = 0.5;         // --watch-every: seconds of game time between reports
    std::vector<std::pair<const SimOption*, std::string>> extensions;
};

// Reads argv[i] (and its value) if it is one of the shared options. Returns 1 when taken, 0 when
// not a shared option, -1 on a usage error (message in *error).
int ParseSharedOption(int argc, char** argv, int& i, RunOptions& o, std::string* error);
std::string SharedUsage();

// The data folder: --data-dir, else $XDG_DATA_HOME/convoy, else ~/.local/share/convoy.
std::string DefaultDataDir();
// The assets folder: the one installed beside the executable, else the source tree's.
std::string DefaultAssetsDir(const std::string& exePath);

// Sets up everything before the first frame and loads the first scene. False: *error says why.
bool StartRun(const RunOptions& o, const std::string& exePath, Engine& engine, std::string* error);

// Builds the extensions the options asked for (after StartRun).
bool MakeExtensions(const RunOptions& o, std::vector<std::unique_ptr<SimExtension>>* out,
                    std::string* error);

}  // namespace convoy
