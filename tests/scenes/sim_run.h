#pragma once
// Scene tests through convoy-sim, the acceptance interface: a run of the real binary on the
// source tree's assets with a data folder of its own, its transcript lines and stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/process.h"

namespace convoy::testing {

namespace fs = std::filesystem;

struct SimRun {
    int code = -1;
    std::vector<std::string> lines;  // transcript lines
    std::string err;
    double seconds = 0;  // wall-clock time of the run
    // The index of the first line at or after `from` holding every needle, or -1.
    int Find(std::initializer_list<std::string> needles, int from = 0) const {
        for (int i = from; i < int(lines.size()); ++i) {
            bool all = true;
            for (auto& n : needles) all = all && lines[size_t(i)].find(n) != std::string::npos;
            if (all) return i;
        }
        return -1;
    }
    int CountOf(const std::string& needle) const {
        int n = 0;
        for (auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    double T(int line) const {
        const std::string& l = lines[size_t(line)];
        return std::stod(l.substr(l.find("\"t\":") + 4));
    }
};

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name holds a '/': keep the folder one level deep.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("convoy_sim_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    SimRun Sim(std::vector<std::string> args, const std::string& script = "") {
        const char* env = std::getenv("CONVOY_SIM");
        std::string sim = env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim";
        std::vector<std::string> all = {sim,
                                        "--assets",
                                        CONVOY_SOURCE_DIR "/assets",
                                        "--data-dir",
                                        (dir / "data").string(),
                                        "--transcript",
                                        (dir / "t.jsonl").string()};
        all.insert(all.end(), args.begin(), args.end());
        if (!script.empty()) {
            std::ofstream(dir / "script.json") << script;
            all.push_back("--script");
            all.push_back((dir / "script.json").string());
        }
        const std::string errPath = (dir / "err").string();
        SimRun r;
        const auto start = std::chrono::steady_clock::now();
        r.code = support::Command(all).Err(errPath).Run();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(dir / "t.jsonl");
        for (std::string l; std::getline(in, l);) r.lines.push_back(l);
        r.err = support::ReadFile(errPath);
        return r;
    }
    fs::path dir;
};

}  // namespace convoy::testing
