#pragma once
// The navigation mesh of the running scene and path queries on it.
//
// When a scene loads, the navigation system gathers the scene's static geometry (walkable
// surfaces, roads and obstacles: static colliders and the NavMeshSurface / NavMeshObstacle
// helpers) and keeps one mesh per agent kind: a fine one for people and a coarse, wider one
// for cars. Every agent of a kind and every query for it share that mesh. A kind's mesh is
// built from the geometry as it was at the load, the first time the kind is needed: an agent
// of that kind enabled, or a query for it (HasMesh and the drawing data count as queries). A
// scene without people, say, never builds theirs. Destinations asked for while the scene is
// still loading wait for the mesh.
//
// Meshes are baked: a mesh built from a scene's geometry is kept in a file named after the scene
// and keyed by a hash of that geometry and of the build settings (nav_geometry.h), and a load
// whose geometry has a bake takes it instead of building. Bakes are looked for in the folder
// "navmesh" of each assets root (the build bakes every scene there), then in the data folder's
// "navmesh", where a mesh built at a load is kept for the next one. A bake for other geometry
// is never taken; a damaged one is passed over with a warning and the mesh is built.
//
// Positions are world positions; a point off the mesh is taken to the nearest point on it.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace convoy {

// Where a mesh of the running scene came from.
enum class NavMeshSource { None = 0, Built = 1, Baked = 2 };

// The two agent sizes the game has.
enum class NavAgentKind { People = 0, Cars = 1 };
inline constexpr int kNavAgentKinds = 2;

enum class NavMeshPathStatus {
    PathComplete = 0,  // the path ends at the destination
    PathPartial =
        1,  // the destination cannot be reached; the path ends at the nearest reachable point
    PathInvalid = 2,  // no path at all (no mesh, or the start is not near it)
};

// How a kind's mesh is built (metres and degrees).
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;  // free space kept around walls and obstacles
    float agentHeight = 1.8f;  // head room needed
    float agentClimb = 0.4f;   // highest step the agent walks up
    float maxSlope = 45.0f;    // steepest walkable slope
    float cellSize = 0.2f;     // horizontal resolution
    float cellHeight = 0.1f;   // vertical resolution
    // Ground closer than this to a wall or an edge (beyond the radius) is `wallMarginCost`
    // times as dear to cross: paths keep to open streets and out of narrow gaps where they can.
    float wallMargin = 0.0f;
    float wallMarginCost = 1.0f;
};

class NavMesh {
  public:
    // The path from `from` to `to` on the mesh of `kind`. `corners` (if given) receives the
    // turning points, first the start on the mesh, last the end of the path.
    static NavMeshPathStatus CalculatePath(const Vector3& from, const Vector3& to,
                                           NavAgentKind kind, std::vector<Vector3>* corners);
    // A line for a vehicle to follow from `from` to `to`: the path, with points at most
    // `spacing` apart, each moved off the walls to keep `clearance` more room than the mesh
    // already keeps (or to the middle of a narrower street), so that a long vehicle takes
    // corners wide. The status is the path's.
    static NavMeshPathStatus CalculateDrivingLine(const Vector3& from, const Vector3& to,
                                                  NavAgentKind kind, float clearance, float spacing,
                                                  std::vector<Vector3>* points);
    // Marks the ground of `kind` within the box (the mesh's polygons that reach into it) as
    // `cost` times as dear for driving lines (a street a vehicle should keep out of, such as a
    // one-way street's wrong way); agents' paths are not affected. The marks last until the
    // running scene's meshes are made again.
    static void SetDrivingCost(NavAgentKind kind, const Vector3& centre, const Vector3& halfExtents,
                               float cost);
    // The nearest point on the mesh within `maxDistance` of `point`; false when there is none.
    static bool SamplePosition(const Vector3& point, float maxDistance, NavAgentKind kind,
                               Vector3* hit);
    // True when the running scene has a mesh for `kind`.
    static bool HasMesh(NavAgentKind kind);
    // Builds the meshes again from the running scene's current geometry (scenes built in code,
    // or after static geometry was moved). Agents keep their destinations.
    static void Build();
    // The settings a kind is built with; change them before the scene loads (or call Build).
    static NavMeshBuildSettings& Settings(NavAgentKind kind);
    // Where the mesh of `kind` came from; None while it is still to be made (or there is no
    // ground for it).
    static NavMeshSource Source(NavAgentKind kind);
    // Makes every kind's mesh of the running scene (loading or building it) and writes the bakes
    // into `folder`, where not there already; their file names go to *files. False (with
    // *error) when a bake could not be written, or when the scene has no file to name them by.
    static bool WriteBakes(const std::string& folder, std::vector<std::string>* files,
                           std::string* error);
};

// Drawing data for the window: the mesh triangles and the agents' current paths.
struct NavDebugTriangle {
    Vector3 a, b, c;
    NavAgentKind kind = NavAgentKind::People;
};
struct NavDebugPath {
    std::string object;  // path of the agent's object
    NavAgentKind kind = NavAgentKind::People;
    std::vector<Vector3> corners;  // from the agent's position to the end of its path
};
namespace NavDebug {
// Every triangle of every mesh of the running scene (building those not built yet).
const std::vector<NavDebugTriangle>& Triangles();
// The paths of the enabled agents that have one, in the order they were enabled.
std::vector<NavDebugPath> AgentPaths();
}  // namespace NavDebug

}  // namespace convoy
