// Scene 1's town: loading the whole scene with its traffic and people; the town filled up to
// 300 pedestrians and 60 cars, played headless (the "x_realtime" counter is game seconds per
// real second); and the pedestrian pool's place-and-return round, as the bus's activation volume
// drives it, with the heap allocations it makes counted ("allocs" per round).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "combat/enemy_in_sight.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "traffic/pedestrians.h"
#include "traffic/vehicle_movement.h"
#include "transport/advance_way_points.h"

// Every heap allocation of this program, counted (the pool's round must make none). The
// replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace convoy {
namespace {

constexpr double kFrame = 1.0 / 60;

bool LoadScene1(Engine& engine, benchmark::State& state, const char* mode) {
    // The source tree's assets, and the build's (the baked navigation meshes), as the game has.
    Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
    PlayerPrefs::UseMemory();
    PlayerPrefs::SetInt("LevelNumber", 1);
    PlayerPrefs::SetInt("LevelNo", 1);
    PlayerPrefs::SetString("GameMode", mode);
    std::string err;
    if (!engine.scenes().LoadBuildTable(&err) || !engine.scenes().LoadNow(1, &err)) {
        state.SkipWithError(err.c_str());
        return false;
    }
    return true;
}

// The whole of scene 1 as the career plays it (the town's traffic, lights, walking nodes, the
// pool, the bus's volumes), to the end of its first frame.
void BM_LoadScene1WithTheTown(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        if (!LoadScene1(engine, state, "Career")) return;
        engine.Frame(kFrame);
    }
}
BENCHMARK(BM_LoadScene1WithTheTown)->Unit(benchmark::kMillisecond);

std::vector<GameObject*> Children(const char* path) {
    std::vector<GameObject*> out;
    if (GameObject* root = GameObject::Find(path))
        for (Transform* c : root->transform().children()) out.push_back(&c->gameObject());
    return out;
}

// More cars on the town's lanes: copies of the first, spread along the lanes from each exit
// point to its entry point, clear of the cars already there.
void AddCars(int total) {
    std::vector<GameObject*> cars = Children("Traffic/Cars");
    if (cars.empty()) return;
    GameObject* model = cars.front();
    std::vector<Vector3> taken;
    for (GameObject* c : cars) taken.push_back(c->transform().position());
    for (float along : {0.5f, 0.2f, 0.8f}) {
        for (GameObject* exit : Children("Traffic/Route")) {
            if (int(taken.size()) >= total) return;
            auto* wp = exit->GetComponent<AdvanceWayPoints>();
            if (!wp || wp->RandomPoints || !wp->nextPoint) continue;  // exits lead on to one entry
            const Vector3 a = exit->transform().position(),
                          b = wp->nextPoint->transform().position();
            Vector3 at = Vector3::Lerp(a, b, along);
            at.y = 0.3f;
            bool clear = true;
            for (const Vector3& p : taken) clear = clear && Vector3::Distance(p, at) > 12.0f;
            if (!clear) continue;
            const Quaternion facing = Quaternion::LookRotation(b - a, Vector3::up());
            GameObject* car = Instantiate(model, at, facing, model->transform().parent());
            car->GetComponent<VehicleMovement>()->NextPoint = &wp->nextPoint->gameObject();
            taken.push_back(at);
        }
    }
}

// The town with `state.range(0)` pedestrians out of the pool on its walking nodes and
// `state.range(1)` cars on its lanes, in the campaign (no activation volume takes anyone back).
void BM_TownCrowdHeadless(benchmark::State& state) {
    const int people = int(state.range(0)), carsWanted = int(state.range(1));
    Engine engine;
    if (!LoadScene1(engine, state, "Campaign")) return;
    auto* pool = GameObject::Find("PedestrianManager")->GetComponent<PedestrianManager>();
    pool->noOfPeds = people;  // before it starts: the pool is made at its start
    AddCars(carsWanted);
    engine.Frame(kFrame);
    const std::vector<GameObject*> nodes = Children("Traffic/Walk Nodes");
    for (int i = 0; i < people; ++i) pool->Shoot(nodes[size_t(i) % nodes.size()]);
    int out = 0;
    for (const ObjectRef& p : pool->pooledObjects) out += p && p->activeSelf();
    const int cars = int(Children("Traffic/Cars").size());
    engine.Frame(kFrame);
    double game = 0;
    for (auto _ : state) {
        const double from = Time::time();
        for (int f = 0; f < 60; ++f) engine.Frame(kFrame);  // a second of play
        game += Time::time() - from;
    }
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
    int onRails = 0;
    for (GameObject* c : Children("Traffic/Cars"))
        if (auto* m = c->GetComponent<VehicleMovement>()) onRails += m->onRails();
    state.counters["cars_off_wheels"] = onRails;
    int frozen = 0;
    for (const ObjectRef& p : pool->pooledObjects)
        if (p && p->activeSelf()) frozen += p->GetComponent<PedestrianBehaviour>()->frozen();
    state.counters["pedestrians"] = out;
    state.counters["pedestrians_frozen"] = frozen;
    state.counters["cars"] = cars;
}
BENCHMARK(BM_TownCrowdHeadless)->Args({300, 60})->Unit(benchmark::kMillisecond);

// One round of the pool as the bus's activation volume drives it: a walking node comes into the
// volume (a pedestrian is placed there and switched on) and the pedestrian leaves it (switched
// off, back in the pool). Measured once the pool has handed out and taken back each of its
// people.
void BM_PoolPlaceAndReturn(benchmark::State& state) {
    Engine engine;
    if (!LoadScene1(engine, state, "Career")) return;
    engine.Frame(kFrame);
    GameObject* sightObject = GameObject::Find("Pedestrian Sight");
    auto* pool = GameObject::Find("PedestrianManager")->GetComponent<PedestrianManager>();
    if (!sightObject || !pool) {
        state.SkipWithError("scene 1 has no activation volume or pool");
        return;
    }
    auto* sight = sightObject->GetComponent<enemyInSight>();
    // A node far from the bus: nothing else touches it.
    GameObject* node = Children("Traffic/Walk Nodes").back();
    Collider* nodeCollider = node->GetComponent<Collider>();
    auto round = [&] {
        sight->OnTriggerEnter(*nodeCollider);
        GameObject* placed = nullptr;
        for (const ObjectRef& p : pool->pooledObjects)
            if (p && p->activeSelf() &&
                p->GetComponent<PedestrianBehaviour>()->ParentNode.get() == node)
                placed = p.get();
        if (placed) sight->OnTriggerExit(*placed->GetComponent<Collider>());
        return placed != nullptr;
    };
    for (size_t i = 0; i < pool->pooledObjects.size() * 4; ++i) round();  // warm every one
    long allocs = 0, rounds = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        if (!round()) {
            state.SkipWithError("no pedestrian placed");
            return;
        }
        allocs += gAllocations.load(std::memory_order_relaxed) - before;
        ++rounds;
    }
    state.counters["allocs"] = double(allocs) / double(std::max(1L, rounds));
}
BENCHMARK(BM_PoolPlaceAndReturn);

}  // namespace
}  // namespace convoy
