#pragma once
// Inside the navigation module: what NavMeshAgent asks of the navigation system of the running
// engine. Every call is harmless when no engine or no mesh is there.
#include <vector>

#include "platform/core/math.h"

namespace convoy {
class NavMeshAgent;
}

namespace convoy::nav {

void Attach(NavMeshAgent& agent);
void Detach(NavMeshAgent& agent);
bool SetDestination(NavMeshAgent& agent, const Vector3& target);
bool Warp(NavMeshAgent& agent, const Vector3& position);
void ResetPath(NavMeshAgent& agent);
bool HasPath(const NavMeshAgent& agent);
bool OnMesh(const NavMeshAgent& agent);
std::vector<Vector3> Corners(const NavMeshAgent& agent);
int NextCorners(const NavMeshAgent& agent, Vector3* out, int max);

}  // namespace convoy::nav
