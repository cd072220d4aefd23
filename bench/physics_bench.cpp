// Fixed-step cost of the physics world: a driven vehicle among bodies and trigger volumes, a
// field of empty volumes, and crowds of kinematic walkers crossing counting zones. One
// iteration is one fixed step of the whole engine (FixedUpdate, physics, callbacks). And the
// cost of the rays traffic casts in a town: one iteration is one ray.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {
namespace {

// Counts the walkers that come in and go out.
class ZoneCounter : public Behaviour {
  public:
    int entries = 0;
    int exits = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Walks a 20 m square, 0.1 m a fixed step, turning at each corner when closer than 1 m.
class Walker : public Behaviour {
  public:
    Vector3 origin;
    int corner = 0;
    void FixedUpdate() override {
        static const Vector3 corners[4] = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
        Vector3 target = origin + corners[corner];
        Vector3 p = transform().position();
        Vector3 d = target - p;
        d.y = 0;
        if (d.magnitude() < 1.0f) {
            corner = (corner + 1) % 4;
            return;
        }
        transform().SetPosition(p + d.normalized() * 0.1f);
    }
};

GameObject* Volume(Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create("Zone");
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return go;
}

void Step(Engine& e, benchmark::State& state) {
    for (auto _ : state) e.Frame(0.02);
}

void BM_VehicleBodiesAndTriggers(benchmark::State& state) {
    Engine engine;
    Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
    Random::InitState(7);
    GameObject::Create("Ground")->AddComponent<MeshCollider>();
    auto* input = GameObject::Create("Canvas")->AddComponent<MobileInput>();
    GameObject* truck = Instantiate(Prefabs::Get("Big Rig"), {0, 0.1f, 0}, Quaternion::identity());
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Crate");
        go->transform().SetPosition({Random::Range(-60.0f, 60.0f), Random::Range(0.5f, 6.0f),
                                     Random::Range(20.0f, 200.0f)});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>()->mass = 20;
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* z = Volume({float(i % 20) * 10 - 95, 1.5f, float(i / 20) * 15}, {6, 3, 10});
        z->AddComponent<ZoneCounter>();
    }
    input->accelerator = 0.6f;
    input->steering = 0.15f;
    for (int i = 0; i < 25; ++i) engine.Frame(0.02);  // crates still falling and tumbling
    Step(engine, state);
    state.counters["truck_kmh"] = truck->GetComponent<VehicleRoot>()->speed * 3.6f;
}
BENCHMARK(BM_VehicleBodiesAndTriggers)->Unit(benchmark::kMicrosecond);

void BM_EmptyVolumes(benchmark::State& state) {
    Engine engine;
    GameObject::Create("Ground")->AddComponent<MeshCollider>();
    for (int i = 0; i < 3000; ++i)
        Volume({float(i % 60) * 10, 1.5f, float(i / 60) * 10}, {6, 3, 6});
    engine.Frame(0.02);
    Step(engine, state);
}
BENCHMARK(BM_EmptyVolumes)->Unit(benchmark::kMicrosecond);

void BM_WalkersThroughZones(benchmark::State& state) {
    const int walkers = int(state.range(0));
    const int zones = int(state.range(1));
    Engine engine;
    Random::InitState(11);
    // Zones on a 10 m grid, about twice as wide as deep; routes lie inside it.
    int cols = 1;
    while (cols * (cols / 2 + 1) < zones) ++cols;
    std::vector<ZoneCounter*> counters;
    for (int i = 0; i < zones; ++i) {
        GameObject* z = Volume({float(i % cols) * 10, 1, float(i / cols) * 10}, {3, 3, 3});
        counters.push_back(z->AddComponent<ZoneCounter>());
    }
    const float width = float(cols - 1) * 10, depth = float((zones - 1) / cols) * 10;
    for (int i = 0; i < walkers; ++i) {
        GameObject* go = GameObject::Create("Walker");
        auto* w = go->AddComponent<Walker>();
        w->origin = {Random::Range(0.0f, std::max(0.0f, width - 20)), 1,
                     Random::Range(0.0f, std::max(0.0f, depth - 20))};
        w->corner = Random::Range(0, 4);
        go->transform().SetPosition(w->origin + Vector3{Random::Range(0.0f, 20.0f), 0, 0});
        go->AddComponent<SphereCollider>()->radius = 0.4f;
        go->AddComponent<Rigidbody>()->isKinematic = true;
    }
    engine.Frame(0.02);
    Step(engine, state);
    long in = 0, out = 0;
    for (auto* c : counters) {
        in += c->entries;
        out += c->exits;
    }
    state.counters["entries_per_step"] =
        benchmark::Counter(double(in), benchmark::Counter::kAvgIterations);
    state.counters["exits"] = double(out);
}
// The two sizes of the targets, and two more to show how the cost grows with the crowd (per
// walker it rises while the crowd outgrows the caches, then stays).
BENCHMARK(BM_WalkersThroughZones)
    ->Args({1000, 200})
    ->Args({3000, 600})
    ->Args({10000, 2000})
    ->Args({20000, 4000})
    ->Unit(benchmark::kMicrosecond);

// A town block of ground, road and building boxes, path-node triggers, and walkers with trigger
// capsules on kinematic bodies; the rays a car casts there: its wheels' (1 m down, solids only)
// and its bumper's (20 m ahead, solids, then people's triggers on their layer).
void BM_TrafficRays(benchmark::State& state) {
    const bool bumper = state.range(0) != 0;
    Engine engine;
    Random::InitState(5);
    GameObject::Create("Ground")->AddComponent<MeshCollider>();
    const int people = LayerMask::NameToLayer("Character");
    for (int i = 0; i < 40; ++i) {  // roads, 400 m long
        GameObject* road = GameObject::Create("Road");
        road->transform().SetPosition({float(i % 20) * 20 - 200, 0.05f, float(i / 20) * 40});
        if (i / 20) road->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        road->AddComponent<BoxCollider>()->size = {8, 0.1f, 400};
    }
    for (int i = 0; i < 600; ++i) {
        GameObject* b = GameObject::Create("Building");
        b->transform().SetPosition(
            {Random::Range(-200.0f, 200.0f), 5, Random::Range(-200.0f, 200.0f)});
        b->AddComponent<BoxCollider>()->size = {10, 10, 10};
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* node = GameObject::Create("Node");
        node->transform().SetPosition(
            {Random::Range(-200.0f, 200.0f), 0.5f, Random::Range(-200.0f, 200.0f)});
        auto* s = node->AddComponent<SphereCollider>();
        s->radius = 1.5f;
        s->isTrigger = true;
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* w = GameObject::Create("Walker");
        w->layer = people;
        w->transform().SetPosition(
            {Random::Range(-200.0f, 200.0f), 0, Random::Range(-200.0f, 200.0f)});
        auto* c = w->AddComponent<CapsuleCollider>();
        c->isTrigger = true;
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = {0, 0.9f, 0};
        auto* rb = w->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
    }
    engine.Frame(0.02);
    const int crowd = 1 << people;
    long hits = 0, i = 0;
    for (auto _ : state) {
        const Vector3 at{float(i % 400) - 200, 0.6f, float((i * 7) % 400) - 200};
        ++i;
        RaycastHit hit;
        if (!bumper) {
            hits += Physics::Raycast(at, Vector3::down(), 1.0f, &hit);
        } else {
            const Vector3 ahead = Quaternion::Euler(0, float(i % 360), 0) * Vector3::forward();
            float best = 20;
            if (Physics::Raycast(at, ahead, best, &hit)) best = hit.distance;
            hits += Physics::Raycast(at, ahead, best, &hit, crowd, true);
        }
    }
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrafficRays)->ArgName("bumper")->Arg(0)->Arg(1);

}  // namespace
}  // namespace convoy
