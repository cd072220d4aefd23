#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_world.h"

CONVOY_ENUM(convoy::NavAgentKind, "People", "Cars");
CONVOY_ENUM(convoy::NavMeshPathStatus, "PathComplete", "PathPartial", "PathInvalid");

namespace convoy {

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return nav::SetDestination(*this, target);
}

void NavMeshAgent::SetDestinationTo(GameObject* target) {
    if (!target) {
        Debug::Log("NavMeshAgent on \"" + gameObject().Path() +
                   "\": SetDestination without a target");
        return;
    }
    SetDestination(target->transform().position());
}

bool NavMeshAgent::Warp(const Vector3& position) {
    return nav::Warp(*this, position);
}

void NavMeshAgent::WarpTo(GameObject* target) {
    if (target) Warp(target->transform().position());
}

void NavMeshAgent::ResetPath() {
    nav::ResetPath(*this);
}
bool NavMeshAgent::hasPath() const {
    return nav::HasPath(*this);
}
bool NavMeshAgent::isOnNavMesh() const {
    return nav::OnMesh(*this);
}
std::vector<Vector3> NavMeshAgent::pathCorners() const {
    return nav::Corners(*this);
}
int NavMeshAgent::NextCorners(Vector3* out, int max) const {
    return nav::NextCorners(*this, out, max);
}

void NavMeshAgent::OnEnable() {
    nav::Attach(*this);
}
void NavMeshAgent::OnDisable() {
    nav::Detach(*this);
}

}  // namespace convoy

using convoy::NavMeshAgent;
CONVOY_COMPONENT(NavMeshAgent) {
    t.field("agentType", &NavMeshAgent::agentType, "which mesh it walks: People or Cars");
    t.field("speed", &NavMeshAgent::speed, "top speed, units per second");
    t.field("acceleration", &NavMeshAgent::acceleration,
            "speeding up and braking, units per second squared");
    t.field("angularSpeed", &NavMeshAgent::angularSpeed,
            "turning speed of the heading, degrees per second");
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance,
            "comes to rest this close to the destination");
    t.field("radius", &NavMeshAgent::radius, "avoidance radius (0: the mesh's agent radius)");
    t.field("height", &NavMeshAgent::height, "agent height (0: the mesh's agent height)");
    t.field("baseOffset", &NavMeshAgent::baseOffset, "the object's pivot above the ground");
    t.field("updatePosition", &NavMeshAgent::updatePosition,
            "the agent moves its object (off: the object moves itself and the agent keeps to it)");
    t.field("updateRotation", &NavMeshAgent::updateRotation,
            "the agent turns its object where it goes");
    t.field("isStopped", &NavMeshAgent::isStopped, "holds still, keeping its path, while set");
    t.field("destination", &NavMeshAgent::destination,
            "where it is going (setting it sends it there)");
    t.field("velocity", &NavMeshAgent::velocity, "current velocity (may be set)");
    t.field("desiredVelocity", &NavMeshAgent::desiredVelocity,
            "the velocity it steers toward (read-out)");
    t.field("pathStatus", &NavMeshAgent::pathStatus,
            "PathComplete, PathPartial or PathInvalid (read-out)");
    t.field("pathPending", &NavMeshAgent::pathPending, "a path is being computed (read-out)");
    t.field("remainingDistance", &NavMeshAgent::remainingDistance,
            "distance left along the path (read-out)");
    t.op("SetDestination", &NavMeshAgent::SetDestinationTo,
         "sends the agent to an object's position (the nearest reachable point)");
    t.op("Warp", &NavMeshAgent::WarpTo,
         "moves the agent to an object's position at once and clears its path");
    t.op("ResetPath", &NavMeshAgent::ResetPath, "forgets the path; the agent stops");
    t.op("Stop", &NavMeshAgent::Stop, "stops the agent where it is (isStopped), keeping its path");
    t.op("Resume", &NavMeshAgent::Resume, "lets a stopped agent go on along its path");
}
