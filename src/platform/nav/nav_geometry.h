#pragma once
// Inside the navigation module: the static geometry a mesh is built from, in world space, and
// the build itself. No library types here; nav_build.cpp holds Recast.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh.h"

class dtNavMesh;

namespace convoy::nav {

// A solid box. `walkableTop`: its top (when flat enough) is ground; otherwise it is cut out.
struct Box {
    Vector3 center;
    Quaternion rotation;
    Vector3 half;  // half extents along the box's own axes
    bool walkableTop = true;
};

struct Geometry {
    std::vector<Box> boxes;
    std::vector<Vector3> vertices;  // triangle soup for meshes (ground, terrain)
    std::vector<int> triangles;     // three vertex indices each
    bool empty() const { return boxes.empty() && triangles.empty(); }
};

// The area of ground within a kind's wall margin (the rest is Recast's walkable area, 63).
inline constexpr unsigned char kMarginArea = 2;
// Ground a game has marked dear for driving lines (NavMesh::SetDrivingCost).
inline constexpr unsigned char kDrivingCostArea = 3;

struct BuildResult {
    dtNavMesh* mesh = nullptr;  // owned by the caller (dtFreeNavMesh)
    int polygons = 0;
    std::string error;  // why there is no mesh
};

// Builds the mesh of one agent kind. `mesh` is null when nothing is walkable.
BuildResult BuildMesh(const Geometry& geometry, const NavMeshBuildSettings& settings,
                      NavAgentKind kind);

// The triangles of a mesh's polygons (their detail meshes), for drawing.
std::vector<NavDebugTriangle> MeshTriangles(const dtNavMesh& mesh, NavAgentKind kind);

// ---- baked meshes (nav_bake.cpp) ----
//
// A mesh is built once for a geometry and kept in a file: the key is a hash of everything the
// build reads (the geometry, the kind's settings, the build's own version), so that a file is
// only ever taken for exactly the geometry it was built from.

// The key of the mesh that BuildMesh makes from this geometry with these settings.
uint64_t GeometryKey(const Geometry& geometry, const NavMeshBuildSettings& settings,
                     NavAgentKind kind);
// "<scene>-<kind>-<key in hex>.nav".
std::string BakeFileName(const std::string& scene, NavAgentKind kind, uint64_t key);
// Writes the mesh (its one tile) to `path`, through a temporary file renamed into place, so that
// a reader never sees half a file. False with the reason in *error.
bool WriteBake(const std::string& path, NavAgentKind kind, uint64_t key, const dtNavMesh& mesh,
               std::string* error);
// Reads a bake written for `kind` and `key`. Null when the file is missing (*why empty), or
// damaged, cut short or written for something else (*why says what).
dtNavMesh* ReadBake(const std::string& path, NavAgentKind kind, uint64_t key, std::string* why);

}  // namespace convoy::nav
