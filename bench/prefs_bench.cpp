// What the preferences store costs the frame: a write on a free file (committed to the disk
// before it returns), a write while another connection holds the file (held back in the journal),
// the frame loop's retry while it is held, and a read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/player_prefs.h"

namespace convoy {
namespace {

// A store on a fresh file in a folder of its own, removed at the end.
struct BenchStore {
    BenchStore() {
        std::string dirTemplate =
            (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        dir = mkdtemp(dirTemplate.data()) ? dirTemplate : "";
        path = dir + "/prefs.sqlite3";
        store.Open(path);
        store.SetInt("Coins", 1);
    }
    ~BenchStore() {
        store.Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string dir, path;
    PrefsStore store;
};

// Another connection in the middle of a change, holding the file until the end of the scope.
struct Holder {
    explicit Holder(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        held = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    bool held = false;
};

void BM_PrefsSetIntOnAFreeFile(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) b.store.SetInt("Coins", ++i);
}
BENCHMARK(BM_PrefsSetIntOnAFreeFile)->Unit(benchmark::kMillisecond);

void BM_PrefsSetIntWhileTheFileIsHeld(benchmark::State& state) {
    BenchStore b;
    Holder holder(b.path);
    if (!holder.held) state.SkipWithError("could not hold the file");
    b.store.SetInt("Coins", 0);  // the first one held back waits a moment for the file
    int i = 0;
    for (auto _ : state) b.store.SetInt("Coins", ++i);
    state.counters["held"] = double(b.store.HeldWrites());
}
BENCHMARK(BM_PrefsSetIntWhileTheFileIsHeld)->Unit(benchmark::kMillisecond);

void BM_PrefsFrameRetryWhileTheFileIsHeld(benchmark::State& state) {
    BenchStore b;
    Holder holder(b.path);
    if (!holder.held) state.SkipWithError("could not hold the file");
    b.store.SetInt("Coins", 2);
    for (auto _ : state) benchmark::DoNotOptimize(b.store.Flush());
}
BENCHMARK(BM_PrefsFrameRetryWhileTheFileIsHeld)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) benchmark::DoNotOptimize(b.store.GetInt("Coins"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace convoy
