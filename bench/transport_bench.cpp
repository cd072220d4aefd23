// The campaign's world map: loading scene 1 as level 1, and playing level 1 headless with the
// autopilot from the load to the completion panel (the game time it covers is reported as
// "game_s"; divide by the real time per iteration for the speed-up).
#include <benchmark/benchmark.h>

#include <string>

#include "app/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {
namespace {

bool Prepare(Engine& engine, benchmark::State& state) {
    // The source tree's assets, and the build's (the baked navigation meshes), as the game has.
    Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
    PlayerPrefs::UseMemory();
    PlayerPrefs::SetInt("LevelNumber", 1);
    PlayerPrefs::SetInt("LevelNo", 1);
    std::string err;
    if (!engine.scenes().LoadBuildTable(&err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    return true;
}

void BM_LoadScene1(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        if (!Prepare(engine, state)) return;
        std::string err;
        if (!engine.scenes().LoadNow(1, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        engine.Frame(1.0 / 60);  // the first frame: starts, the first fixed step
    }
}
BENCHMARK(BM_LoadScene1)->Unit(benchmark::kMillisecond);

void BM_PlayLevel1WithTheAutopilot(benchmark::State& state) {
    double game = 0;
    for (auto _ : state) {
        Engine engine;
        if (!Prepare(engine, state)) return;
        std::string err;
        if (!engine.scenes().LoadNow(1, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        Autopilot::Get().Reset();
        Autopilot::Get().SetEnabled(true);
        double start = Time::time();
        bool done = false;
        for (int f = 0; f < 60 * 300 && !done; ++f) {
            engine.Frame(1.0 / 60);
            GameObject* panel = GameObject::Find("Canvas/CompletePanel");
            done = panel && panel->activeSelf();
        }
        Autopilot::Get().SetEnabled(false);
        if (!done) {
            state.SkipWithError("level 1 was not completed within 300 s");
            return;
        }
        game = Time::time() - start;
    }
    state.counters["game_s"] = game;
}
BENCHMARK(BM_PlayLevel1WithTheAutopilot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace convoy
