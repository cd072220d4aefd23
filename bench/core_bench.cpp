// The engine runtime's costs: dispatching hooks, idle and waking routines, copying a prefab,
// loading a large scene file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"

namespace convoy {
namespace {

struct BenchMover : Behaviour {
    int ticks = 0;
    float speed = 1;
    ObjectRef buddy;
    std::vector<int> marks;
    void FixedUpdate() override { ++ticks; }
    void Update() override { ticks += 2; }
};
CONVOY_COMPONENT(BenchMover) {
    t.field("ticks", &BenchMover::ticks, "counter");
    t.field("speed", &BenchMover::speed, "a number");
    t.field("buddy", &BenchMover::buddy, "another object");
    t.field("marks", &BenchMover::marks, "a list");
}

// Holds routines; has no hooks of its own.
struct BenchHolder : Behaviour {};
CONVOY_COMPONENT(BenchHolder) {}

constexpr double kFrame = 1.0 / 50;  // one fixed step per frame

// 10,000 active components with Update and FixedUpdate: the engine's cost per frame.
void BM_DispatchFrame(benchmark::State& state) {
    Engine engine;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("Mover")->AddComponent<BenchMover>();
    engine.Frame(kFrame);  // everything started
    for (auto _ : state) engine.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DispatchFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame with nothing in it: what the systems (physics, navigation, audio...) cost.
void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// 10,000 objects without behaviours: what the systems cost per object.
void BM_FrameOfPlainObjects10k(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) GameObject::Create("Plain");
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_FrameOfPlainObjects10k)->Unit(benchmark::kMicrosecond);

Routine Sleep(double seconds) {
    for (;;) co_await Wait(seconds);
}

// 10,000 routines on staggered game-time waits, none of which is due: a frame costs a peek.
void BM_RoutinesIdleFrame10k(benchmark::State& state) {
    Engine engine;
    std::vector<BenchHolder*> holders;
    for (int i = 0; i < 100; ++i)
        holders.push_back(GameObject::Create("Holder")->AddComponent<BenchHolder>());
    for (int i = 0; i < 10000; ++i) holders[size_t(i % 100)]->StartCoroutine(Sleep(1e6 + i * 0.5));
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_RoutinesIdleFrame10k)->Unit(benchmark::kMicrosecond);

// 10,000 routines that all wake every frame (each waits one frame of game time): the cost per
// routine resumed and filed again.
void BM_RoutinesAllWake10k(benchmark::State& state) {
    Engine engine;
    std::vector<BenchHolder*> holders;
    for (int i = 0; i < 100; ++i)
        holders.push_back(GameObject::Create("Holder")->AddComponent<BenchHolder>());
    for (int i = 0; i < 10000; ++i) holders[size_t(i % 100)]->StartCoroutine(Sleep(kFrame * 0.5));
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    state.counters["per_resume"] =
        benchmark::Counter(double(state.iterations()) * 10000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesAllWake10k)->Unit(benchmark::kMicrosecond);

// Staggered waits of 1..60 frames: about 1 in 30 wakes each frame.
void BM_RoutinesStaggered10k(benchmark::State& state) {
    Engine engine;
    std::vector<BenchHolder*> holders;
    for (int i = 0; i < 100; ++i)
        holders.push_back(GameObject::Create("Holder")->AddComponent<BenchHolder>());
    for (int i = 0; i < 10000; ++i)
        holders[size_t(i % 100)]->StartCoroutine(Sleep(kFrame * (1 + i % 60) - 1e-4));
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_RoutinesStaggered10k)->Unit(benchmark::kMicrosecond);

// A 50-object template (a root, 7 branches of 7 leaves), each object with a component whose
// fields hold a number, a list and a reference to a sibling.
GameObject* MakeTemplate() {
    GameObject* root = GameObject::CreateDetached("Convoy");
    std::vector<GameObject*> all{root};
    for (int b = 0; b < 7; ++b) {
        GameObject* branch = GameObject::CreateDetached("Branch" + std::to_string(b));
        branch->transform().SetParentDetached(&root->transform());
        all.push_back(branch);
        for (int l = 0; l < 6; ++l) {
            GameObject* leaf = GameObject::CreateDetached("Leaf" + std::to_string(l));
            leaf->transform().SetParentDetached(&branch->transform());
            all.push_back(leaf);
        }
    }
    while (all.size() < 50) {
        GameObject* extra = GameObject::CreateDetached("Extra");
        extra->transform().SetParentDetached(&root->transform());
        all.push_back(extra);
    }
    const TypeInfo* type = Registry::Find("BenchMover");
    for (size_t i = 0; i < all.size(); ++i) {
        auto* m = static_cast<BenchMover*>(type->create());
        all[i]->AttachComponentDetached(m, type);
        m->buddy = all[(i + 1) % all.size()];
        m->marks = {1, 2, 3};
    }
    for (GameObject* g : all) g->MarkAsset();
    return root;
}

void FreeTemplate(GameObject* root) {
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        for (Transform* t : g->transform().children()) collect(&t->gameObject());
        all.push_back(g);
    };
    collect(root);
    for (GameObject* g : all) {
        g->transform().SetParentDetached(nullptr);
        delete g;
    }
}

void BM_Instantiate50(benchmark::State& state) {
    Engine engine;
    GameObject* tmpl = MakeTemplate();
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(tmpl));
        if (made.size() == 64) {
            state.PauseTiming();
            for (GameObject* g : made) Destroy(g);
            made.clear();
            engine.FlushDestroys();
            state.ResumeTiming();
        }
    }
    FreeTemplate(tmpl);
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

// A scene file of 5,000 objects: 1,000 roots with 4 children each; every object carries a
// component with fields, and every child refers to the next root by path.
std::string WriteBigScene() {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("convoy_bench_scene_" + std::to_string(::getpid()) + ".json"))
                           .string();
    std::ofstream out(path);
    out << "{\"objects\": [\n";
    for (int r = 0; r < 1000; ++r) {
        out << (r ? ",\n" : "") << "{\"name\": \"Root" << r << "\", \"position\": [" << r
            << ", 0, 0], "
            << "\"components\": [{\"type\": \"BenchMover\", \"fields\": {\"speed\": 2.5, "
               "\"marks\": [1, 2, 3]}}], "
            << "\"children\": [";
        for (int c = 0; c < 4; ++c)
            out << (c ? ", " : "") << "{\"name\": \"Child" << c << "\", \"rotation\": [0, 90, 0], "
                << "\"components\": [{\"type\": \"BenchMover\", \"fields\": {\"buddy\": \"Root"
                << (r + 1) % 1000 << "\", \"ticks\": " << c << "}}]}";
        out << "]}";
    }
    out << "\n]}\n";
    return path;
}

void BM_LoadScene5000(benchmark::State& state) {
    std::string path = WriteBigScene();
    Engine engine;
    std::string error;
    for (auto _ : state) {
        if (!engine.scenes().LoadFileNow(path, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace convoy
