// The navigation system of an engine: the meshes of the running scene (one per agent kind), a
// query object and a crowd per mesh, and the agents. The static geometry is gathered when a
// scene has loaded; each kind's mesh is built from it the first time that kind is needed (an
// agent of the kind, or a query), so that a scene pays only for the meshes it uses. The crowd
// moves the agents once a frame, after Update and the routines.
#include "platform/nav/nav_world.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/physics.h"

namespace convoy::nav {

namespace {

constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr int kFirstCrowdCapacity = 64;
// The crowd slows an agent down ever more gently as it nears the end of its path; this close
// to the end (with no stopping distance to speak of) it is simply there.
constexpr float kArrival = 0.05f;
// A change of an agent's position by someone else up to this far is a nudge, not a new place.
constexpr float kNudge = 0.5f;
// An agent that follows its object (updatePosition off) is placed anew when the object is this far
// from where the agent last was (a frame of fast driving is about half a metre).
constexpr float kFollowJump = 4.0f;

NavMeshBuildSettings g_settings[kNavAgentKinds] = {
    // People: fine cells, a person's shoulders and a kerb-sized step.
    {0.4f, 1.8f, 0.4f, 45.0f, 0.2f, 0.1f},
    // Cars: coarse cells, half a car's width kept from walls, low steps only.
    {1.4f, 2.0f, 0.3f, 30.0f, 0.5f, 0.1f, 2.0f, 5.0f},
};

void ToF(const Vector3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Vector3 ToV(const float* f) {
    return {f[0], f[1], f[2]};
}
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

}  // namespace

// One mesh with its query and crowd.
struct KindMesh {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    dtQueryFilter driving;  // driving lines': the filter, with the cost of ground marked dear
    int capacity = 0;
    std::vector<NavMeshAgent*> slots;  // crowd index -> agent
};

class World : public EngineSystem {
  public:
    ~World() override { Clear(); }
    int Order() const override { return 20; }
    void AfterSceneLoad() override { Load(false); }
    void BeforeSceneUnload() override { Clear(); }
    void AfterUpdate() override { Step(Time::deltaTime()); }

    void Build() { Load(true); }
    void Clear();
    void Step(float dt);

    void Attach(NavMeshAgent& a);
    void Detach(NavMeshAgent& a);
    bool SetDestination(NavMeshAgent& a, const Vector3& target, bool force);
    bool Warp(NavMeshAgent& a, const Vector3& position);
    void ResetPath(NavMeshAgent& a);
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const;
    std::vector<Vector3> Corners(const NavMeshAgent& a);
    int NextCorners(const NavMeshAgent& a, Vector3* out, int max);

    NavMeshPathStatus CalculatePath(const Vector3& from, const Vector3& to, int kind,
                                    std::vector<Vector3>* corners,
                                    const dtQueryFilter* filter = nullptr);
    void MarkDrivingCost(int kind, const Vector3& centre, const Vector3& halfExtents, float cost);
    bool Sample(const Vector3& p, float maxDistance, int kind, Vector3* hit);
    NavMeshPathStatus DrivingLine(const Vector3& from, const Vector3& to, int kind, float clearance,
                                  float spacing, std::vector<Vector3>* points);
    bool HasMesh(int kind) { return Ensure(kind); }
    NavMeshSource Source(int kind) const { return sources_[kind]; }
    bool WriteBakes(const std::string& folder, std::vector<std::string>* files, std::string* error);
    const std::vector<NavDebugTriangle>& triangles() {
        for (int k = 0; k < kNavAgentKinds; ++k) Ensure(k);
        return triangles_;
    }
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  private:
    // Gathers the scene's static geometry and places the agents already there (building the
    // meshes of their kinds); `now` builds every kind's mesh at once.
    void Load(bool now);
    // Builds the mesh of `kind` if it is still to be built; true when the kind has a mesh.
    bool Ensure(int kind);
    Geometry Gather() const;
    // The mesh of `kind` for the current geometry from a bake, else built (and kept in the data
    // folder's cache); null when there is no ground for it (*error says why, when it is a fault).
    dtNavMesh* Make(int kind, std::string* error);
    bool Place(NavMeshAgent& a, const Vector3& at);
    void Unplace(NavMeshAgent& a);
    bool Snap(int kind, const Vector3& p, const float* ext, dtPolyRef* ref, Vector3* out) const;
    bool SegmentClear(int kind, const Vector3& a, const Vector3& b);
    bool SnapWidening(int kind, const Vector3& p, dtPolyRef* ref, Vector3* out) const;
    bool MakeCrowd(int kind, int capacity);
    void FillParams(const NavMeshAgent& a, int kind, float maxSpeed, dtCrowdAgentParams* p) const;
    void Before(NavMeshAgent& a, float dt);
    void After(NavMeshAgent& a, float dt);
    float Radius(const NavMeshAgent& a, int kind) const;
    float Height(const NavMeshAgent& a, int kind) const;

    KindMesh kinds_[kNavAgentKinds];
    Geometry geometry_;                              // as the scene loaded (or at the last Build)
    bool pending_[kNavAgentKinds] = {false, false};  // a mesh still to be built from it
    std::string scene_;                              // its name, for messages
    std::string bakeName_;  // its file's name without extension: what its bakes are named by
    NavMeshSource sources_[kNavAgentKinds] = {NavMeshSource::None, NavMeshSource::None};
    std::vector<NavMeshAgent*> agents_;    // attached, in the order they were enabled
    std::vector<NavMeshAgent*> stepList_;  // Step's snapshot of agents_
    std::vector<NavDebugTriangle> triangles_;
};

namespace {
World* CurrentWorld() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<World>() : nullptr;
}
[[maybe_unused]] const bool g_registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<World>(); });
    return true;
}();
}  // namespace

// ---- building -----------------------------------------------------------------------------

Geometry World::Gather() const {
    Geometry g;
    auto boxOf = [](const Transform& t, const Vector3& center, const Vector3& size, bool walkable) {
        Box b;
        b.center = t.TransformPoint(center);
        b.rotation = t.rotation();
        Vector3 s = Vector3::Scale(size, t.lossyScale());
        b.half = Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)) * 0.5f;
        b.walkableTop = walkable;
        return b;
    };
    std::vector<const MeshCollider*> planes;
    for (GameObject* go : Engine::Current().LiveObjects()) {
        if (!go->activeInHierarchy() || go->destroyed()) continue;
        const Transform& t = go->transform();
        for (auto* s : go->GetComponents<NavMeshSurface>())
            if (s->enabled()) g.boxes.push_back(boxOf(t, s->center, s->size, true));
        for (auto* o : go->GetComponents<NavMeshObstacle>())
            if (o->enabled()) g.boxes.push_back(boxOf(t, o->center, o->size, false));
        for (auto* c : go->GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger) continue;
            // Static geometry only: no body, or one moved by hand. An agent's own collider
            // moves with it and is no part of the ground.
            Rigidbody* body = c->attachedRigidbody();
            if (body && !body->isKinematic) continue;
            if (go->GetComponentInParent<NavMeshAgent>()) continue;
            switch (c->shape()) {
                case Collider::Shape::Box:
                    g.boxes.push_back(
                        boxOf(t, c->center, static_cast<BoxCollider*>(c)->size, true));
                    break;
                case Collider::Shape::Sphere:
                case Collider::Shape::Capsule:
                    // Round things are in the way; their box is cut out.
                    g.boxes.push_back(boxOf(t, c->center, c->LocalExtents() * 2.0f, false));
                    break;
                case Collider::Shape::Mesh: {
                    auto* m = static_cast<MeshCollider*>(c);
                    if (m->boxes.empty()) {
                        planes.push_back(m);
                        break;
                    }
                    for (const GroundBox& gb : m->boxes) {
                        Box b = boxOf(t, c->center + gb.center, gb.size, true);
                        b.rotation = (t.rotation() * Quaternion::Euler(gb.rotation)).normalized();
                        g.boxes.push_back(b);
                    }
                    break;
                }
            }
        }
    }
    // An endless ground plane is laid under everything else, 30 m beyond its footprint (or 200 m
    // square round its own position when there is nothing else).
    if (!planes.empty()) {
        Vector3 lo(1e30f, 0, 1e30f), hi(-1e30f, 0, -1e30f);
        for (const Box& b : g.boxes) {
            // The box's own footprint: a long wall reaches far along itself only.
            const Vector3 ax = b.rotation * Vector3(b.half.x, 0, 0);
            const Vector3 ay = b.rotation * Vector3(0, b.half.y, 0);
            const Vector3 az = b.rotation * Vector3(0, 0, b.half.z);
            const float rx = std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x);
            const float rz = std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z);
            lo.x = std::min(lo.x, b.center.x - rx);
            lo.z = std::min(lo.z, b.center.z - rz);
            hi.x = std::max(hi.x, b.center.x + rx);
            hi.z = std::max(hi.z, b.center.z + rz);
        }
        for (const MeshCollider* m : planes) {
            const Transform& t = m->transform();
            const Vector3 origin = t.TransformPoint(m->center), up = t.up().normalized();
            Vector3 plo = lo, phi = hi;
            if (g.boxes.empty()) {
                plo = origin - Vector3(100, 0, 100);
                phi = origin + Vector3(100, 0, 100);
            } else {
                plo -= Vector3(30, 0, 30);
                phi += Vector3(30, 0, 30);
            }
            if (up.y < 0.1f) continue;  // a wall-like plane is nothing to walk on
            // The plane's height over each corner of the square.
            auto onPlane = [&](float x, float z) {
                float y = origin.y - (up.x * (x - origin.x) + up.z * (z - origin.z)) / up.y;
                return Vector3(x, y, z);
            };
            const int base = int(g.vertices.size());
            g.vertices.push_back(onPlane(plo.x, plo.z));
            g.vertices.push_back(onPlane(plo.x, phi.z));
            g.vertices.push_back(onPlane(phi.x, phi.z));
            g.vertices.push_back(onPlane(phi.x, plo.z));
            g.triangles.insert(g.triangles.end(),
                               {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return g;
}

void World::Clear() {
    for (NavMeshAgent* a : agents_) a->nav.crowd = -1, a->nav.kind = -1;
    for (auto& k : kinds_) {
        k.crowd.reset();
        k.query.reset();
        k.mesh.reset();
        k.slots.clear();
        k.capacity = 0;
    }
    for (bool& p : pending_) p = false;
    for (NavMeshSource& src : sources_) src = NavMeshSource::None;
    geometry_ = Geometry();
    triangles_.clear();
}

void World::Load(bool now) {
    Clear();
    const Scene scene = SceneManager::GetActiveScene();
    scene_ = scene.name;
    bakeName_ =
        scene.path.empty() ? std::string() : std::filesystem::path(scene.path).stem().string();
    geometry_ = Gather();
    if (geometry_.empty()) {
        Debug::Log("Navigation: scene \"" + scene_ +
                   "\" has no walkable geometry; its agents stay where they are");
        return;
    }
    for (bool& p : pending_) p = true;
    if (now)
        for (int k = 0; k < kNavAgentKinds; ++k) Ensure(k);
    // Agents enabled before the mesh existed (the scene's own, as it loaded) join now.
    for (NavMeshAgent* a : agents_) {
        Place(*a, a->transform().position() - Vector3(0, a->baseOffset, 0));
        if (a->nav.hasTarget) SetDestination(*a, a->nav.requested, true);
    }
}

bool World::Ensure(int k) {
    KindMesh& km = kinds_[k];
    if (!pending_[k]) return bool(km.mesh);
    pending_[k] = false;
    const char* who = k == int(NavAgentKind::People) ? "people" : "cars";
    std::string error;
    dtNavMesh* mesh = Make(k, &error);
    if (!mesh) {
        if (error != "nothing is walkable")
            Debug::LogError("Navigation: the mesh of scene \"" + scene_ +
                            "\" could not be built: " + who + ": " + error + ".");
        else if (k == int(NavAgentKind::Cars))
            Debug::Log("Navigation: scene \"" + scene_ + "\" has no ground wide enough for cars");
        else
            Debug::Log("Navigation: scene \"" + scene_ + "\" has no ground people can walk on");
        return false;
    }
    km.mesh.reset(mesh);
    km.filter = dtQueryFilter();
    km.filter.setAreaCost(kMarginArea, std::max(1.0f, g_settings[k].wallMarginCost));
    km.driving = km.filter;
    km.query.reset(dtAllocNavMeshQuery());
    if (!km.query || dtStatusFailed(km.query->init(km.mesh.get(), kQueryNodes)) ||
        !MakeCrowd(k, kFirstCrowdCapacity)) {
        Debug::LogError("Navigation: the mesh of scene \"" + scene_ +
                        "\" could not be built: " + who + ": could not set up the queries.");
        km.crowd.reset();
        km.query.reset();
        km.mesh.reset();
        sources_[k] = NavMeshSource::None;
        return false;
    }
    const std::vector<NavDebugTriangle> tris = MeshTriangles(*km.mesh, NavAgentKind(k));
    triangles_.insert(triangles_.end(), tris.begin(), tris.end());
    return true;
}

namespace {

// Where bakes are looked for, in order: each assets root's, then the data folder's cache.
std::vector<std::string> BakeFolders() {
    std::vector<std::string> out;
    for (const std::string& root : Assets::Roots()) out.push_back(root + "/navmesh");
    if (!DataFolder::Path().empty()) out.push_back(DataFolder::Path() + "/navmesh");
    return out;
}

// The cache keeps the few newest bakes of a scene's kind (a scene may have a geometry per mode
// or level), and lets older ones go.
constexpr size_t kCachedPerKind = 6;
void PruneCache(const std::filesystem::path& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && it->path().extension() == ".nav")
            found.emplace_back(it->last_write_time(ec), it->path());
    }
    if (found.size() <= kCachedPerKind) return;
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = kCachedPerKind; i < found.size(); ++i) fs::remove(found[i].second, ec);
}

}  // namespace

dtNavMesh* World::Make(int k, std::string* error) {
    const NavAgentKind kind = NavAgentKind(k);
    sources_[k] = NavMeshSource::None;
    const uint64_t key = GeometryKey(geometry_, g_settings[k], kind);
    const std::string file = bakeName_.empty() ? std::string() : BakeFileName(bakeName_, kind, key);
    if (!file.empty())
        for (const std::string& folder : BakeFolders()) {
            std::string why;
            if (dtNavMesh* mesh = ReadBake(folder + "/" + file, kind, key, &why)) {
                sources_[k] = NavMeshSource::Baked;
                return mesh;
            }
            if (!why.empty())
                Debug::LogWarning("Navigation: the baked mesh " + folder + "/" + file +
                                  " is passed over: " + why + ".");
        }
    BuildResult r = BuildMesh(geometry_, g_settings[k], kind);
    if (!r.mesh) {
        *error = r.error;
        return nullptr;
    }
    sources_[k] = NavMeshSource::Built;
    if (!file.empty() && !DataFolder::Path().empty()) {
        const std::filesystem::path cache = std::filesystem::path(DataFolder::Path()) / "navmesh";
        std::string why;
        if (WriteBake((cache / file).string(), kind, key, *r.mesh, &why))
            PruneCache(cache, file.substr(0, file.size() - 20));  // "<scene>-<kind>-"
        else
            Debug::LogWarning("Navigation: the mesh of scene \"" + scene_ +
                              "\" could not be kept for the next load: " + why + ".");
    }
    return r.mesh;
}

bool World::WriteBakes(const std::string& folder, std::vector<std::string>* files,
                       std::string* error) {
    if (bakeName_.empty()) {
        *error = "the running scene has no file to name its bakes by";
        return false;
    }
    if (geometry_.empty()) return true;
    for (int k = 0; k < kNavAgentKinds; ++k) {
        const NavAgentKind kind = NavAgentKind(k);
        const uint64_t key = GeometryKey(geometry_, g_settings[k], kind);
        const std::string file = BakeFileName(bakeName_, kind, key);
        const std::string path = folder + "/" + file;
        std::string why;
        if (dtNavMesh* there = ReadBake(path, kind, key, &why)) {
            dtFreeNavMesh(there);  // in place already: nothing to build
        } else {
            if (!Ensure(k)) continue;
            if (!WriteBake(path, kind, key, *kinds_[k].mesh, error)) return false;
        }
        if (files) files->push_back(file);
    }
    return true;
}

bool World::MakeCrowd(int kind, int capacity) {
    KindMesh& km = kinds_[kind];
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    const float maxRadius = std::max(1.0f, g_settings[kind].agentRadius * 2.0f);
    if (!crowd || !crowd->init(capacity, maxRadius, km.mesh.get())) return false;
    // One avoidance set: a coarse adaptive sampling that holds up with hundreds of agents.
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &p);
    crowd->getEditableFilter(0)->setAreaCost(kMarginArea,
                                             std::max(1.0f, g_settings[kind].wallMarginCost));
    km.crowd = std::move(crowd);
    km.capacity = capacity;
    km.slots.assign(size_t(capacity), nullptr);
    return true;
}

// ---- agents -------------------------------------------------------------------------------

float World::Radius(const NavMeshAgent& a, int kind) const {
    return a.radius > 0 ? a.radius : g_settings[kind].agentRadius;
}
float World::Height(const NavMeshAgent& a, int kind) const {
    return a.height > 0 ? a.height : g_settings[kind].agentHeight;
}

void World::FillParams(const NavMeshAgent& a, int kind, float maxSpeed,
                       dtCrowdAgentParams* p) const {
    *p = dtCrowdAgentParams{};
    p->radius = Radius(a, kind);
    p->height = Height(a, kind);
    p->maxAcceleration = std::max(0.0f, a.acceleration);
    p->maxSpeed = std::max(0.0f, maxSpeed);
    p->collisionQueryRange = p->radius * 12.0f;
    p->pathOptimizationRange = p->radius * 30.0f;
    // No separation force: it keeps pushing neighbours apart, so that a row of people walking
    // side by side never quite reaches its destinations. Avoidance keeps them from colliding.
    p->separationWeight = 0.0f;
    p->updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance samples velocities up to the top speed; a standing agent has none to sample, and
    // an agent that follows its object (a vehicle on its wheels) does not move by what it would
    // find (it is still an obstacle to the others).
    if (p->maxSpeed > 0.0f && a.updatePosition) p->updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p->obstacleAvoidanceType = 0;
    p->queryFilterType = 0;
}

bool World::Snap(int kind, const Vector3& p, const float* ext, dtPolyRef* ref, Vector3* out) const {
    const KindMesh& km = kinds_[kind];
    if (!km.query) return false;
    float c[3], n[3];
    ToF(p, c);
    *ref = 0;
    if (dtStatusFailed(km.query->findNearestPoly(c, ext, &km.filter, ref, n)) || !*ref)
        return false;
    *out = ToV(n);
    return true;
}

// The nearest mesh point, looking farther out step by step.
bool World::SnapWidening(int kind, const Vector3& p, dtPolyRef* ref, Vector3* out) const {
    const NavMeshBuildSettings& s = g_settings[kind];
    for (float reach : {1.0f, 4.0f, 16.0f, 64.0f, 256.0f}) {
        float ext[3] = {s.agentRadius + reach, s.agentHeight + reach, s.agentRadius + reach};
        if (Snap(kind, p, ext, ref, out)) return true;
    }
    return false;
}

bool World::Place(NavMeshAgent& a, const Vector3& at) {
    Unplace(a);
    const int kind = int(a.agentType);
    KindMesh& km = kinds_[kind];
    if (!Ensure(kind) || !km.crowd) {
        if (!a.nav.warnedOffMesh && Ensure(1 - kind)) {
            a.nav.warnedOffMesh = true;
            Debug::LogWarning("NavMeshAgent on \"" + a.gameObject().Path() +
                              "\": the scene has no navigation mesh for " +
                              (kind == int(NavAgentKind::Cars) ? "cars" : "people"));
        }
        return false;
    }
    const NavMeshBuildSettings& s = g_settings[kind];
    float ext[3] = {s.agentRadius * 2 + 1.0f, s.agentHeight + s.agentClimb,
                    s.agentRadius * 2 + 1.0f};
    dtPolyRef ref = 0;
    Vector3 p;
    if (!Snap(kind, at, ext, &ref, &p)) {
        if (!a.nav.warnedOffMesh) {
            a.nav.warnedOffMesh = true;
            Debug::LogWarning("NavMeshAgent on \"" + a.gameObject().Path() +
                              "\" is not close to the navigation mesh");
        }
        return false;
    }
    dtCrowdAgentParams params;
    FillParams(a, kind, a.speed, &params);
    float f[3];
    ToF(p, f);
    int idx = km.crowd->addAgent(f, &params);
    if (idx < 0) {
        // Full: a crowd twice the size takes everyone over.
        std::vector<NavMeshAgent*> members;
        for (NavMeshAgent* m : km.slots)
            if (m) members.push_back(m);
        std::vector<std::pair<Vector3, Vector3>> poses;
        for (NavMeshAgent* m : members) {
            const dtCrowdAgent* ca = km.crowd->getAgent(m->nav.crowd);
            poses.push_back({ToV(ca->npos), ToV(ca->vel)});
        }
        if (!MakeCrowd(kind, km.capacity * 2)) return false;
        for (size_t i = 0; i < members.size(); ++i) {
            NavMeshAgent* m = members[i];
            dtCrowdAgentParams mp;
            FillParams(*m, kind, m->speed, &mp);
            float q[3];
            ToF(poses[i].first, q);
            int j = km.crowd->addAgent(q, &mp);
            m->nav.crowd = j;
            m->nav.braking = false;
            if (j < 0) continue;
            km.slots[size_t(j)] = m;
            ToF(poses[i].second, km.crowd->getEditableAgent(j)->vel);
            if (m->nav.hasTarget) SetDestination(*m, m->nav.requested, true);
        }
        idx = km.crowd->addAgent(f, &params);
        if (idx < 0) return false;
    }
    km.slots[size_t(idx)] = &a;
    a.nav.crowd = idx;
    a.nav.kind = kind;
    a.nav.braking = false;
    a.nav.written = p + Vector3(0, a.baseOffset, 0);
    if (a.updatePosition) a.transform().SetPosition(a.nav.written);
    return true;
}

void World::Unplace(NavMeshAgent& a) {
    if (a.nav.crowd >= 0 && a.nav.kind >= 0) {
        KindMesh& km = kinds_[a.nav.kind];
        if (km.crowd) {
            km.crowd->removeAgent(a.nav.crowd);
            km.slots[size_t(a.nav.crowd)] = nullptr;
        }
    }
    a.nav.crowd = -1;
    a.nav.kind = -1;
}

void World::Attach(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    if (!a.nav.attached) {
        // Values that came with the component (a scene file, a copy of a walking agent) are
        // where it stands, not orders: a new agent has no path and stands still.
        a.nav.attached = true;
        a.nav.requested = a.destination;
        a.nav.velocityWritten = a.velocity;
    }
    a.nav.warnedOffMesh = false;
    Place(a, a.transform().position() - Vector3(0, a.baseOffset, 0));
    if (a.nav.hasTarget) SetDestination(a, a.nav.requested, true);
}

void World::Detach(NavMeshAgent& a) {
    Unplace(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

const dtCrowdAgent* World::CrowdAgent(const NavMeshAgent& a) const {
    if (a.nav.crowd < 0 || a.nav.kind < 0) return nullptr;
    const KindMesh& km = kinds_[a.nav.kind];
    if (!km.crowd) return nullptr;
    const dtCrowdAgent* ca = const_cast<dtCrowd*>(km.crowd.get())->getAgent(a.nav.crowd);
    return ca && ca->active ? ca : nullptr;
}

bool World::SetDestination(NavMeshAgent& a, const Vector3& target, bool force) {
    // Asking again for the same point (scripts do it every frame) keeps the path in hand.
    if (!force && a.nav.hasTarget && a.nav.crowd >= 0 &&
        (target - a.nav.requested).sqrMagnitude() < 1e-6f) {
        const dtCrowdAgent* ca = CrowdAgent(a);
        if (ca && ca->targetState != DT_CROWDAGENT_TARGET_FAILED) return true;
    }
    a.nav.requested = target;
    a.destination = target;
    if (a.nav.crowd < 0 && !Place(a, a.transform().position() - Vector3(0, a.baseOffset, 0))) {
        // Without a mesh yet (asked for while the scene was still loading) the request waits
        // for the build; off the mesh it is dropped.
        a.nav.hasTarget = !kinds_[int(a.agentType)].crowd;
        a.pathStatus = NavMeshPathStatus::PathInvalid;
        return false;
    }
    const int kind = a.nav.kind;
    dtPolyRef ref = 0;
    Vector3 p;
    if (!SnapWidening(kind, target, &ref, &p)) {
        a.nav.hasTarget = false;
        a.pathStatus = NavMeshPathStatus::PathInvalid;
        return false;
    }
    const NavMeshBuildSettings& s = g_settings[kind];
    a.nav.targetOffMesh = HorizontalDistance(p, target) > s.agentRadius + 2.0f * s.cellSize ||
                          std::fabs(p.y - target.y) > Height(a, kind) + s.agentClimb;
    float f[3];
    ToF(p, f);
    KindMesh& km = kinds_[kind];
    if (!km.crowd->requestMoveTarget(a.nav.crowd, ref, f)) {
        a.nav.hasTarget = false;
        a.pathStatus = NavMeshPathStatus::PathInvalid;
        return false;
    }
    a.nav.hasTarget = true;
    a.pathPending = true;
    return true;
}

bool World::Warp(NavMeshAgent& a, const Vector3& position) {
    a.nav.hasTarget = false;
    a.velocity = a.nav.velocityWritten = Vector3::zero();
    if (!Place(a, position)) {
        a.transform().SetPosition(position + Vector3(0, a.baseOffset, 0));
        a.nav.written = a.transform().position();
        return false;
    }
    a.pathStatus = NavMeshPathStatus::PathComplete;
    a.pathPending = false;
    a.remainingDistance = 0;
    return true;
}

void World::ResetPath(NavMeshAgent& a) {
    a.nav.hasTarget = false;
    if (a.nav.crowd >= 0 && kinds_[a.nav.kind].crowd)
        kinds_[a.nav.kind].crowd->resetMoveTarget(a.nav.crowd);
    a.pathPending = false;
    a.remainingDistance = 0;
    if (a.nav.crowd >= 0) a.pathStatus = NavMeshPathStatus::PathComplete;
}

std::vector<Vector3> World::Corners(const NavMeshAgent& a) {
    std::vector<Vector3> out;
    const dtCrowdAgent* ca = CrowdAgent(a);
    if (!ca || !a.nav.hasTarget || ca->targetState == DT_CROWDAGENT_TARGET_FAILED) return out;
    KindMesh& km = kinds_[a.nav.kind];
    dtPathCorridor& corridor = const_cast<dtPathCorridor&>(ca->corridor);
    std::vector<float> verts(size_t(kMaxCorners) * 3);
    std::vector<unsigned char> flags(static_cast<size_t>(kMaxCorners));
    std::vector<dtPolyRef> polys(static_cast<size_t>(kMaxCorners));
    int n = corridor.findCorners(verts.data(), flags.data(), polys.data(), kMaxCorners,
                                 km.query.get(), &km.filter);
    out.push_back(ToV(ca->npos));
    for (int i = 0; i < n; ++i) out.push_back(ToV(&verts[size_t(i) * 3]));
    return out;
}

int World::NextCorners(const NavMeshAgent& a, Vector3* out, int max) {
    const dtCrowdAgent* ca = CrowdAgent(a);
    if (!ca || !a.nav.hasTarget || ca->targetState == DT_CROWDAGENT_TARGET_FAILED) return 0;
    constexpr int kMost = 8;
    max = std::clamp(max, 0, kMost);
    KindMesh& km = kinds_[a.nav.kind];
    dtPathCorridor& corridor = const_cast<dtPathCorridor&>(ca->corridor);
    float verts[kMost * 3];
    unsigned char flags[kMost];
    dtPolyRef polys[kMost];
    const int n = corridor.findCorners(verts, flags, polys, max, km.query.get(), &km.filter);
    for (int i = 0; i < n; ++i) out[i] = ToV(&verts[i * 3]);
    return n;
}

// ---- the frame ----------------------------------------------------------------------------

void World::Before(NavMeshAgent& a, float dt) {
    (void)dt;
    KindMesh& km = kinds_[a.nav.kind];
    dtCrowdAgent* ca = km.crowd->getEditableAgent(a.nav.crowd);
    if (!ca || !ca->active) return;
    // Moved by hand (or by physics): the agent goes on from there. A nudge (a push, a body
    // settling on the ground) slides it along the mesh on its path; a jump places it anew.
    if (a.updatePosition) {
        Vector3 here = a.transform().position();
        Vector3 moved = here - a.nav.written;
        const float flat = std::sqrt(moved.x * moved.x + moved.z * moved.z);
        if (moved.sqrMagnitude() > 1e-6f && flat <= kNudge &&
            std::fabs(moved.y) <= kNudge + g_settings[a.nav.kind].agentClimb) {
            ca->npos[0] += moved.x;
            ca->npos[2] += moved.z;
            a.nav.written = here;
        } else if (moved.sqrMagnitude() > 1e-6f) {
            Vector3 vel = ToV(ca->vel);
            if (Place(a, here - Vector3(0, a.baseOffset, 0))) {
                ToF(vel, km.crowd->getEditableAgent(a.nav.crowd)->vel);
                if (a.nav.hasTarget) SetDestination(a, a.nav.requested, true);
            }
            if (a.nav.crowd < 0) return;
            ca = km.crowd->getEditableAgent(a.nav.crowd);
        }
    }
    // An object that moves itself (a vehicle on its wheels): the agent keeps to it, going on
    // along its corridor when the object stays near it and placed anew when it has jumped.
    if (!a.updatePosition) {
        const Vector3 here = a.transform().position() - Vector3(0, a.baseOffset, 0);
        const Vector3 was = ToV(ca->npos);
        if (HorizontalDistance(here, was) > kFollowJump) {
            if (Place(a, here) && a.nav.hasTarget) SetDestination(a, a.nav.requested, true);
            if (a.nav.crowd < 0) return;
            ca = km.crowd->getEditableAgent(a.nav.crowd);
        } else {
            float p[3];
            ToF(here, p);
            ca->corridor.movePosition(p, km.query.get(), &km.filter);
            std::copy(ca->corridor.getPos(), ca->corridor.getPos() + 3, ca->npos);
        }
        if (const Rigidbody* rb = a.GetComponent<Rigidbody>()) {
            const Vector3 v(rb->velocity.x, 0, rb->velocity.z);
            ToF(v, ca->vel);
            a.velocity = a.nav.velocityWritten = v;
        }
    }
    // A velocity written by the game since the last frame.
    if ((a.velocity - a.nav.velocityWritten).sqrMagnitude() > 1e-8f) ToF(a.velocity, ca->vel);
    // The destination field written directly.
    if ((a.destination - a.nav.requested).sqrMagnitude() > 1e-6f)
        SetDestination(a, a.destination, false);

    // Top speed for this frame: none while stopped; near the end of the path, slow enough to
    // come to rest at the stopping distance with the agent's deceleration.
    float top = a.speed;
    if (a.isStopped) {
        top = 0;
    } else if (a.nav.hasTarget && ca->targetState == DT_CROWDAGENT_TARGET_VALID &&
               ca->ncorners > 0 && (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float left = a.remainingDistance - std::max(0.0f, a.stoppingDistance);
        if (left <= 0.0f)
            top = 0;
        else
            top = std::min(top,
                           std::sqrt(2.0f * std::max(0.01f, a.acceleration) * (left + kArrival)));
    }
    const int kind = a.nav.kind;
    const float key[6] = {top, a.acceleration, Radius(a, kind), Height(a, kind), 0, 0};
    if (!std::equal(key, key + 6, a.nav.paramsKey)) {
        std::copy(key, key + 6, a.nav.paramsKey);
        dtCrowdAgentParams p;
        FillParams(a, kind, top, &p);
        km.crowd->updateAgentParameters(a.nav.crowd, &p);
    }
    a.nav.braking = top <= 0;
}

void World::After(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ca = CrowdAgent(a);
    if (!ca) return;
    const Vector3 pos = ToV(ca->npos);
    // Following its object, the agent's velocity is the object's (set before the step).
    if (a.updatePosition) a.velocity = a.nav.velocityWritten = ToV(ca->vel);
    a.desiredVelocity = ToV(ca->nvel);
    if (a.updatePosition) {
        a.nav.written = pos + Vector3(0, a.baseOffset, 0);
        a.transform().SetPosition(a.nav.written);
        a.nav.written = a.transform().position();
        // The agent carries its object, not gravity: a moving body on it is held still.
        if (Rigidbody* rb = a.GetComponent<Rigidbody>())
            if (!rb->isKinematic) rb->velocity = rb->angularVelocity = Vector3::zero();
    }
    if (a.updateRotation && a.updatePosition && dt > 0) {
        Vector3 flat(a.velocity.x, 0, a.velocity.z);
        if (flat.sqrMagnitude() > 0.01f) {
            Quaternion want = Quaternion::LookRotation(flat.normalized());
            a.transform().SetRotation(
                Quaternion::RotateTowards(a.transform().rotation(), want, a.angularSpeed * dt));
        }
    }
    const unsigned char st = ca->targetState;
    a.pathPending = a.nav.hasTarget && (st == DT_CROWDAGENT_TARGET_REQUESTING ||
                                        st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                        st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
    if (!a.nav.hasTarget) {
        a.pathStatus = NavMeshPathStatus::PathComplete;
        a.remainingDistance = 0;
        return;
    }
    if (st == DT_CROWDAGENT_TARGET_FAILED) {
        a.pathStatus = NavMeshPathStatus::PathInvalid;
        return;
    }
    if (st == DT_CROWDAGENT_TARGET_VALID)
        a.pathStatus = (ca->corridor.getLastPoly() != ca->targetRef || a.nav.targetOffMesh)
                           ? NavMeshPathStatus::PathPartial
                           : NavMeshPathStatus::PathComplete;
    // Distance along the corners the crowd keeps; past the last one, the straight line to the
    // end of the corridor (a lower bound while the end is out of sight).
    float d = 0;
    Vector3 from = pos;
    for (int i = 0; i < ca->ncorners; ++i) {
        Vector3 c = ToV(&ca->cornerVerts[i * 3]);
        d += Vector3::Distance(from, c);
        from = c;
    }
    if (ca->ncorners == 0 || !(ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Vector3::Distance(from, ToV(ca->corridor.getTarget()));
    a.remainingDistance = d;
    if (st == DT_CROWDAGENT_TARGET_VALID && ca->ncorners > 0 &&
        (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END) &&
        a.stoppingDistance < kArrival && d > 0 && d <= kArrival) {
        dtCrowdAgent* edit = kinds_[a.nav.kind].crowd->getEditableAgent(a.nav.crowd);
        const float* end = &ca->cornerVerts[(ca->ncorners - 1) * 3];
        std::copy(end, end + 3, edit->npos);
        std::fill(edit->vel, edit->vel + 3, 0.0f);
        a.velocity = a.nav.velocityWritten = Vector3::zero();
        a.remainingDistance = 0;
        if (a.updatePosition) {
            a.transform().SetPosition(ToV(end) + Vector3(0, a.baseOffset, 0));
            a.nav.written = a.transform().position();
        }
    }
}

void World::Step(float dt) {
    if (dt <= 0 || agents_.empty()) return;
    // A snapshot (a hook may not run here, but placing can reorder nothing), in a buffer kept
    // from step to step.
    stepList_.assign(agents_.begin(), agents_.end());
    const std::vector<NavMeshAgent*>& list = stepList_;
    for (int k = 0; k < kNavAgentKinds; ++k) {
        KindMesh& km = kinds_[k];
        if (!km.crowd) continue;
        bool any = false;
        for (NavMeshAgent* a : list) {
            if (int(a->agentType) != a->nav.kind && a->nav.crowd >= 0 && a->nav.kind == k) {
                // Changed kind: over to the other mesh.
                Place(*a, a->transform().position() - Vector3(0, a->baseOffset, 0));
                if (a->nav.hasTarget) SetDestination(*a, a->nav.requested, true);
            }
            if (a->nav.kind != k || a->nav.crowd < 0) continue;
            Before(*a, dt);
            any = true;
        }
        if (!any) continue;
        km.crowd->update(dt, nullptr);
        for (NavMeshAgent* a : list)
            if (a->nav.kind == k && a->nav.crowd >= 0) After(*a, dt);
    }
}

NavMeshPathStatus World::CalculatePath(const Vector3& from, const Vector3& to, int kind,
                                       std::vector<Vector3>* corners, const dtQueryFilter* filter) {
    if (corners) corners->clear();
    KindMesh& km = kinds_[kind];
    if (!Ensure(kind) || !km.query) return NavMeshPathStatus::PathInvalid;
    if (!filter) filter = &km.filter;
    const NavMeshBuildSettings& s = g_settings[kind];
    float ext[3] = {s.agentRadius * 2 + 1.0f, s.agentHeight + s.agentClimb,
                    s.agentRadius * 2 + 1.0f};
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!Snap(kind, from, ext, &startRef, &start)) return NavMeshPathStatus::PathInvalid;
    if (!SnapWidening(kind, to, &endRef, &end)) return NavMeshPathStatus::PathInvalid;
    const bool offMesh = HorizontalDistance(end, to) > s.agentRadius + 2.0f * s.cellSize ||
                         std::fabs(end.y - to.y) > s.agentHeight + s.agentClimb;
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int npath = 0;
    float fs[3], fe[3];
    ToF(start, fs);
    ToF(end, fe);
    dtStatus st =
        km.query->findPath(startRef, endRef, fs, fe, filter, path.data(), &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return NavMeshPathStatus::PathInvalid;
    bool partial = path[size_t(npath - 1)] != endRef;
    if (partial) {
        // Walk to the point of the last reachable polygon nearest the destination.
        float nearest[3];
        if (dtStatusSucceed(
                km.query->closestPointOnPoly(path[size_t(npath - 1)], fe, nearest, nullptr)))
            std::copy(nearest, nearest + 3, fe);
    }
    if (corners) {
        std::vector<float> verts(size_t(kMaxCorners) * 3);
        int n = 0;
        km.query->findStraightPath(fs, fe, path.data(), npath, verts.data(), nullptr, nullptr, &n,
                                   kMaxCorners);
        for (int i = 0; i < n; ++i) corners->push_back(ToV(&verts[size_t(i) * 3]));
    }
    return (partial || offMesh) ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

bool World::Sample(const Vector3& p, float maxDistance, int kind, Vector3* hit) {
    if (!Ensure(kind)) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vector3 out;
    if (!Snap(kind, p, ext, &ref, &out) || Vector3::Distance(out, p) > maxDistance) return false;
    if (hit) *hit = out;
    return true;
}

bool World::SegmentClear(int kind, const Vector3& a, const Vector3& b) {
    KindMesh& km = kinds_[kind];
    const NavMeshBuildSettings& s = g_settings[kind];
    float ext[3] = {s.cellSize * 2, s.agentHeight, s.cellSize * 2};
    dtPolyRef ref = 0;
    Vector3 on;
    if (!Snap(kind, a, ext, &ref, &on)) return false;
    float fa[3], fb[3], t = 0, normal[3];
    ToF(a, fa);
    ToF(b, fb);
    int n = 0;
    dtPolyRef polys[64];
    if (dtStatusFailed(km.query->raycast(ref, fa, fb, &km.filter, &t, normal, polys, &n, 64)))
        return false;
    return t > 1.0f;  // FLT_MAX: nothing in the way
}

void World::MarkDrivingCost(int kind, const Vector3& centre, const Vector3& halfExtents,
                            float cost) {
    KindMesh& km = kinds_[kind];
    if (!Ensure(kind) || !km.query) return;
    float c[3], ext[3];
    ToF(centre, c);
    ToF(halfExtents, ext);
    dtPolyRef polys[256];
    int n = 0;
    if (dtStatusFailed(km.query->queryPolygons(c, ext, &km.filter, polys, &n, 256))) return;
    for (int i = 0; i < n; ++i) km.mesh->setPolyArea(polys[i], kDrivingCostArea);
    // The agents' filter keeps the area at the cost of open ground; driving lines pay `cost`.
    km.filter.setAreaCost(kDrivingCostArea, 1.0f);
    km.driving = km.filter;
    km.driving.setAreaCost(kDrivingCostArea, std::max(1.0f, cost));
}

NavMeshPathStatus World::DrivingLine(const Vector3& from, const Vector3& to, int kind,
                                     float clearance, float spacing, std::vector<Vector3>* points) {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = CalculatePath(from, to, kind, &corners, &kinds_[kind].driving);
    if (points) points->clear();
    if (status == NavMeshPathStatus::PathInvalid || corners.empty()) return status;
    // Points along the path at most `spacing` apart.
    spacing = std::max(0.5f, spacing);
    std::vector<Vector3> line{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1], b = corners[i];
        const int steps = std::max(1, int(std::ceil(Vector3::Distance(a, b) / spacing)));
        for (int k = 1; k <= steps; ++k)
            line.push_back(Vector3::Lerp(a, b, float(k) / float(steps)));
    }
    // Each point in between moves away from the nearest wall until it has `clearance` (or sits
    // halfway between two walls), as long as the line on either side of it stays on the mesh.
    KindMesh& km = kinds_[kind];
    const NavMeshBuildSettings& s = g_settings[kind];
    float ext[3] = {s.cellSize * 4, s.agentHeight, s.cellSize * 4};
    if (clearance > 0)
        for (int pass = 0; pass < 8; ++pass) {
            for (size_t i = 1; i + 1 < line.size(); ++i) {
                dtPolyRef ref = 0;
                Vector3 p;
                if (!Snap(kind, line[i], ext, &ref, &p)) continue;
                float fp[3], dist = 0, hitPos[3], hitNormal[3];
                ToF(p, fp);
                if (dtStatusFailed(km.query->findDistanceToWall(ref, fp, clearance, &km.filter,
                                                                &dist, hitPos, hitNormal)))
                    continue;
                if (dist >= clearance - 0.01f) continue;
                Vector3 away(hitNormal[0], 0, hitNormal[2]);
                if (dist < 0.05f || away.sqrMagnitude() < 1e-6f) {
                    // On the mesh's edge (a corner of the shortest path) the wall gives no
                    // direction: take the one of eight round it with the most room.
                    float best = -1;
                    for (int k = 0; k < 8; ++k) {
                        const float ang = float(k) * Mathf::PI / 4;
                        Vector3 dir(std::cos(ang), 0, std::sin(ang));
                        dtPolyRef tref = 0;
                        Vector3 probe;
                        if (!Snap(kind, p + dir * 0.5f, ext, &tref, &probe)) continue;
                        float fq[3], d2 = 0, hp[3], hn[3];
                        ToF(probe, fq);
                        if (dtStatusFailed(km.query->findDistanceToWall(tref, fq, clearance,
                                                                        &km.filter, &d2, hp, hn)))
                            continue;
                        if (d2 > best) {
                            best = d2;
                            away = dir;
                        }
                    }
                    if (best <= dist) continue;
                }
                Vector3 moved = p + away.normalized() * ((clearance - dist) * 0.5f);
                dtPolyRef mref = 0;
                Vector3 onMesh;
                if (!Snap(kind, moved, ext, &mref, &onMesh)) continue;
                if (!SegmentClear(kind, line[i - 1], onMesh) ||
                    !SegmentClear(kind, onMesh, line[i + 1]))
                    continue;
                line[i] = onMesh;
            }
        }
    if (points) *points = std::move(line);
    return status;
}

// ---- the module's entry points --------------------------------------------------------------

void Attach(NavMeshAgent& a) {
    if (World* w = CurrentWorld()) w->Attach(a);
}
void Detach(NavMeshAgent& a) {
    if (World* w = CurrentWorld()) w->Detach(a);
    a.nav.crowd = -1;
    a.nav.kind = -1;
}
bool SetDestination(NavMeshAgent& a, const Vector3& target) {
    World* w = CurrentWorld();
    if (!w || !a.isActiveAndEnabled()) {
        a.destination = a.nav.requested = target;
        return false;
    }
    return w->SetDestination(a, target, false);
}
bool Warp(NavMeshAgent& a, const Vector3& position) {
    World* w = CurrentWorld();
    if (!w || !a.isActiveAndEnabled()) {
        a.transform().SetPosition(position);
        return false;
    }
    return w->Warp(a, position);
}
void ResetPath(NavMeshAgent& a) {
    if (World* w = CurrentWorld()) w->ResetPath(a);
    a.nav.hasTarget = false;
}
bool HasPath(const NavMeshAgent& a) {
    World* w = CurrentWorld();
    const dtCrowdAgent* ca = w ? w->CrowdAgent(a) : nullptr;
    return ca && a.nav.hasTarget && ca->targetState != DT_CROWDAGENT_TARGET_FAILED;
}
bool OnMesh(const NavMeshAgent& a) {
    World* w = CurrentWorld();
    return w && w->CrowdAgent(a) != nullptr;
}
std::vector<Vector3> Corners(const NavMeshAgent& a) {
    World* w = CurrentWorld();
    return w ? w->Corners(a) : std::vector<Vector3>{};
}
int NextCorners(const NavMeshAgent& a, Vector3* out, int max) {
    World* w = CurrentWorld();
    return w ? w->NextCorners(a, out, max) : 0;
}

}  // namespace convoy::nav

namespace convoy {

NavMeshPathStatus NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavAgentKind kind,
                                         std::vector<Vector3>* corners) {
    nav::World* w = nav::CurrentWorld();
    if (!w) {
        if (corners) corners->clear();
        return NavMeshPathStatus::PathInvalid;
    }
    return w->CalculatePath(from, to, int(kind), corners);
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, NavAgentKind kind,
                             Vector3* hit) {
    nav::World* w = nav::CurrentWorld();
    return w && w->Sample(point, maxDistance, int(kind), hit);
}

void NavMesh::SetDrivingCost(NavAgentKind kind, const Vector3& centre, const Vector3& halfExtents,
                             float cost) {
    if (nav::World* w = nav::CurrentWorld())
        w->MarkDrivingCost(int(kind), centre, halfExtents, cost);
}

NavMeshPathStatus NavMesh::CalculateDrivingLine(const Vector3& from, const Vector3& to,
                                                NavAgentKind kind, float clearance, float spacing,
                                                std::vector<Vector3>* points) {
    nav::World* w = nav::CurrentWorld();
    if (!w) {
        if (points) points->clear();
        return NavMeshPathStatus::PathInvalid;
    }
    return w->DrivingLine(from, to, int(kind), clearance, spacing, points);
}

bool NavMesh::HasMesh(NavAgentKind kind) {
    nav::World* w = nav::CurrentWorld();
    return w && w->HasMesh(int(kind));
}

void NavMesh::Build() {
    if (nav::World* w = nav::CurrentWorld()) w->Build();
}

NavMeshBuildSettings& NavMesh::Settings(NavAgentKind kind) {
    return nav::g_settings[int(kind)];
}

NavMeshSource NavMesh::Source(NavAgentKind kind) {
    nav::World* w = nav::CurrentWorld();
    return w ? w->Source(int(kind)) : NavMeshSource::None;
}

bool NavMesh::WriteBakes(const std::string& folder, std::vector<std::string>* files,
                         std::string* error) {
    nav::World* w = nav::CurrentWorld();
    if (!w) {
        *error = "no engine is running";
        return false;
    }
    return w->WriteBakes(folder, files, error);
}

const std::vector<NavDebugTriangle>& NavDebug::Triangles() {
    static const std::vector<NavDebugTriangle> none;
    nav::World* w = nav::CurrentWorld();
    return w ? w->triangles() : none;
}

std::vector<NavDebugPath> NavDebug::AgentPaths() {
    std::vector<NavDebugPath> out;
    nav::World* w = nav::CurrentWorld();
    if (!w) return out;
    for (NavMeshAgent* a : w->agents()) {
        std::vector<Vector3> c = w->Corners(*a);
        if (c.size() < 2) continue;
        out.push_back({a->gameObject().Path(), a->agentType, std::move(c)});
    }
    return out;
}

}  // namespace convoy
