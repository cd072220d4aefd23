#pragma once
// NavMeshAgent: moves its object over the navigation mesh to a destination, steering round
// walls, obstacles and the other agents of its kind (crowd avoidance).
//
// The agent owns its object's position (and, with updateRotation, its heading): each frame,
// after Update, the crowd moves every agent and writes the transforms. Moving the transform by
// hand places the agent there (on the mesh) and it walks on to its destination from there; a
// small push (under half a metre) only slides it along its path. A moving Rigidbody on the
// agent's object is carried: its velocity is held at zero while the agent moves it.
//
// With updatePosition off the object moves itself (a vehicle on its wheels, a character on its
// body) and the agent keeps to it instead: each frame it is put where its object is, its velocity
// is its object's body's, and it plans and steers from there; what it would do reads from
// desiredVelocity and pathCorners().
//
// Read-outs (velocity, desiredVelocity, pathStatus, pathPending, remainingDistance) are
// refreshed every frame. `velocity` may be written: the agent then moves with that velocity and
// steers back to its path within its acceleration. `destination` may be written too, like
// SetDestination (values a new or copied agent comes with are not orders: it stands still).
// `isStopped` holds the agent where it is (it brakes with its acceleration) and keeps its path;
// clearing it walks on along the same path. Near the end of its path the agent brakes so as to
// come to rest at `stoppingDistance`; remainingDistance <= stoppingDistance then says it is
// there. With no path at all pathStatus reads PathComplete; off any mesh, PathInvalid.
// A destination the agent cannot reach (an island, inside a building, off the mesh) takes it to
// the nearest point it can reach, with PathPartial.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/nav/nav_mesh.h"

namespace convoy {

class NavMeshAgent : public Behaviour {
  public:
    // Configuration.
    NavAgentKind agentType = NavAgentKind::People;
    float speed = 3.5f;
    float acceleration = 8.0f;  // units per second squared (also used to brake)
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
    float baseOffset = 0.0f;
    bool updatePosition = true;  // the agent writes its object's position (else follows it)
    bool updateRotation = true;
    bool isStopped = false;

    // State (written by the agent every frame; `destination` and `velocity` may be set).
    Vector3 destination;
    Vector3 velocity;
    Vector3 desiredVelocity;
    NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
    bool pathPending = false;
    float remainingDistance = 0.0f;

    // Sends the agent to the nearest reachable point to `target`. False when the agent is not
    // on a mesh or no mesh point is near `target`.
    bool SetDestination(const Vector3& target);
    void SetDestinationTo(GameObject* target);  // the object's position (scene callbacks)
    // Moves the agent to `position` (taken to the mesh) at once and clears its path.
    bool Warp(const Vector3& position);
    void WarpTo(GameObject* target);
    void ResetPath();
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    void SetVelocity(const Vector3& v) { velocity = v; }

    bool hasPath() const;
    bool isOnNavMesh() const;
    // The turning points of the current path, from the agent's position to its end.
    std::vector<Vector3> pathCorners() const;
    // The next turning points ahead on its path (at most `max`, up to 8; the last may be the
    // path's end), into `out`, without allocating; their number.
    int NextCorners(Vector3* out, int max) const;

    void OnEnable() override;
    void OnDisable() override;

    // Kept by the navigation system.
    struct State {
        int crowd = -1;  // slot in the crowd of its kind, -1 when not placed
        int kind = -1;   // the kind it was placed with
        bool hasTarget = false;
        bool targetOffMesh = false;  // the destination was taken to the mesh from afar
        bool braking = false;        // parameters currently say "stand still"
        Vector3 requested;           // the destination as last asked for
        Vector3 written;             // position written to the transform last
        Vector3 velocityWritten;     // velocity read-out written last
        bool warnedOffMesh = false;
        bool attached = false;    // has been enabled once
        float paramsKey[6] = {};  // the parameters last given to the crowd
    } nav;
};

}  // namespace convoy
