#include "traffic/vehicle_movement.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "transport/advance_way_points.h"

namespace convoy {

CONVOY_COMPONENT(VehicleMovement) {
    t.field("nma", &VehicleMovement::nma, "the vehicle's navigation agent (its own, at start)");
    t.field("NextPoint", &VehicleMovement::NextPoint,
            "the waypoint it heads for (set on the scene to the first)");
    t.field("TrafficSignal", &VehicleMovement::TrafficSignal, "the last signal zone entered");
    t.field("ObjectIntersecting", &VehicleMovement::ObjectIntersecting,
            "signal zones and player objects in its trigger now (it waits while any are)");
    t.field("WaitForObject", &VehicleMovement::WaitForObject,
            "it is held by something in its trigger");
    t.field("ReverseCar", &VehicleMovement::ReverseCar,
            "set again when the start-up check has moved the vehicle aside");
    t.field("Time", &VehicleMovement::Time, "counter of the start-up check (13: moved aside)");
    t.op("IsVehicleMoving", &VehicleMovement::IsVehicleMoving,
         "the start-up check: once a second while held, moves the vehicle aside at the third");
}

void VehicleMovement::Head() {
    NavMeshAgent* agent = nma.get();
    if (GameObject* p = NextPoint.get(); agent && p)
        agent->SetDestination(p->transform().position());
}

void VehicleMovement::Start() {
    nma = GetComponent<NavMeshAgent>();
    Head();
    ObjectIntersecting.clear();
    StartCoroutine("IsVehicleMoving");
}

void VehicleMovement::FixedUpdate() {
    GameObject* point = NextPoint.get();
    if (point &&
        Vector3::Distance(transform().position(), point->transform().position()) < kReach) {
        auto* route = point->GetComponent<AdvanceWayPoints>();
        if (route && route->nextPoint) {
            NextPoint = &route->nextPoint->gameObject();
        } else if (auto* wp = point->GetComponent<VehicleWaypoint>(); wp && wp->nextWaypoint) {
            NextPoint = &wp->nextWaypoint->gameObject();
        }
    }
    NavMeshAgent* agent = nma.get();
    if (agent && agent->pathStatus == NavMeshPathStatus::PathComplete) Head();
    // Destroyed objects never leave: they are dropped here.
    std::erase_if(ObjectIntersecting, [](const ObjectRef& o) { return !o; });
    WaitForObject = !ObjectIntersecting.empty();
    if (agent) agent->isStopped = WaitForObject;
}

void VehicleMovement::OnTriggerEnter(Collider& other) {
    GameObject* go = &other.gameObject();
    for (const ObjectRef& o : ObjectIntersecting)
        if (o.get() == go) return;
    if (go->CompareTag("StreetSignal")) {
        TrafficSignal = go;
        ObjectIntersecting.push_back(go);
    } else if (go->CompareTag("Player")) {
        ObjectIntersecting.push_back(go);
    }
}

void VehicleMovement::OnTriggerExit(Collider& other) {
    GameObject* go = &other.gameObject();
    std::erase_if(ObjectIntersecting, [go](const ObjectRef& o) { return o.get() == go; });
}

Routine VehicleMovement::IsVehicleMoving() {
    ReverseCar = false;
    Time += 1;
    co_await Wait(1.0);
    if (!WaitForObject) co_return;
    if (Time >= 13) {
        transform().SetPosition(transform().position() + Vector3(-10, 0, -10));
        WaitForObject = false;
        ReverseCar = true;
        co_return;
    }
    StartCoroutine("IsVehicleMoving");
}

}  // namespace convoy
