// Navigation: building the meshes of a 400 m x 400 m town of 200 buildings, and a crowd of 500
// people walking through it.
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"

namespace convoy {
namespace {

constexpr float kTown = 400.0f;
constexpr int kBuildings = 200;

// A 15 x 14 grid of blocks on 400 m of ground: buildings of varied size and height with streets
// between them, some turned, the last blocks left empty as squares.
void MakeTown() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.25f, 0});
    ground->AddComponent<NavMeshSurface>()->size = {kTown, 0.5f, kTown};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const int cols = 15;
    const float pitch = kTown / float(cols);
    for (int i = 0; i < kBuildings; ++i) {
        const int cx = i % cols, cz = i / cols;
        GameObject* b = GameObject::Create("Building");
        const float h = 6.0f + 14.0f * u(rng);
        b->transform().SetPosition({-kTown / 2 + pitch * (float(cx) + 0.5f), h / 2,
                                    -kTown / 2 + pitch * (float(cz) + 0.5f)});
        if (i % 7 == 3) b->transform().SetEulerAngles({0, 20.0f + 30.0f * u(rng), 0});
        auto* o = b->AddComponent<NavMeshObstacle>();
        o->size = {pitch * (0.45f + 0.25f * u(rng)), h, pitch * (0.45f + 0.25f * u(rng))};
    }
}

nav::Geometry TownGeometry() {
    nav::Geometry g;
    for (GameObject* go : Engine::Current().LiveObjects()) {
        auto& t = go->transform();
        auto add = [&](const Vector3& size, bool walkable) {
            nav::Box box;
            box.center = t.position();
            box.rotation = t.rotation();
            box.half = size * 0.5f;
            box.walkableTop = walkable;
            g.boxes.push_back(box);
        };
        if (auto* s = go->GetComponent<NavMeshSurface>()) add(s->size, true);
        if (auto* o = go->GetComponent<NavMeshObstacle>()) add(o->size, false);
    }
    return g;
}

void BM_BuildTownMesh(benchmark::State& state) {
    Engine engine;
    MakeTown();
    const nav::Geometry g = TownGeometry();
    const NavAgentKind kind = NavAgentKind(state.range(0));
    int polys = 0;
    for (auto _ : state) {
        nav::BuildResult r = nav::BuildMesh(g, NavMesh::Settings(kind), kind);
        if (!r.mesh) state.SkipWithError(r.error.c_str());
        polys = r.polygons;
        dtFreeNavMesh(r.mesh);
    }
    state.counters["polygons"] = polys;
    state.SetLabel(kind == NavAgentKind::People ? "people" : "cars");
}
BENCHMARK(BM_BuildTownMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a scene load costs: gathering the geometry, both meshes, queries and crowds.
void BM_SceneLoadBuild(benchmark::State& state) {
    Engine engine;
    MakeTown();
    for (auto _ : state) NavMesh::Build();
    if (!NavMesh::HasMesh(NavAgentKind::People) || !NavMesh::HasMesh(NavAgentKind::Cars))
        state.SkipWithError("no mesh");
}
BENCHMARK(BM_SceneLoadBuild)->Unit(benchmark::kMillisecond);

// One frame of a crowd of people crossing town (each frame: steering, avoidance, moving).
void BM_CrowdFrame(benchmark::State& state) {
    Engine engine;
    MakeTown();
    NavMesh::Build();
    const int count = int(state.range(0));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-kTown / 2 + 5, kTown / 2 - 5);
    std::vector<NavMeshAgent*> agents;
    auto onMesh = [&] {
        for (;;) {
            Vector3 p;
            if (NavMesh::SamplePosition({u(rng), 0, u(rng)}, 2.0f, NavAgentKind::People, &p))
                return p;
        }
    };
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Walker");
        go->transform().SetPosition(onMesh());
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    for (NavMeshAgent* a : agents) {
        // Somewhere 40-80 m off, so that the walks last the whole run.
        Vector3 from = a->transform().position(), to;
        do to = onMesh();
        while (Vector3::Distance(from, to) < 40 || Vector3::Distance(from, to) > 80);
        a->SetDestination(to);
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);  // paths planned, walking
    for (auto _ : state) engine.Frame(1.0 / 60);
    int moving = 0;
    for (NavMeshAgent* a : agents) moving += a->velocity.magnitude() > 0.5f ? 1 : 0;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_CrowdFrame)->Arg(500)->Unit(benchmark::kMillisecond);

// The autopilot's planning: a driving line right across town on the cars' mesh.
void BM_DrivingLineAcrossTown(benchmark::State& state) {
    Engine engine;
    MakeTown();
    NavMesh::Build();
    std::vector<Vector3> line;
    const Vector3 from(-kTown / 2 + 3, 0, -kTown / 2 + 3), to(kTown / 2 - 3, 0, kTown / 2 - 3);
    for (auto _ : state)
        if (NavMesh::CalculateDrivingLine(from, to, NavAgentKind::Cars, 4.4f, 4.0f, &line) ==
            NavMeshPathStatus::PathInvalid)
            state.SkipWithError("no path");
    state.counters["points"] = double(line.size());
}
BENCHMARK(BM_DrivingLineAcrossTown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace convoy
