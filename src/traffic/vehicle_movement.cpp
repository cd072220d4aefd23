#include "traffic/vehicle_movement.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "traffic/player_view.h"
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
    t.field("FarDistance", &VehicleMovement::FarDistance,
            "beyond this (m) from the player and the camera it is carried along its path off its "
            "wheels (0: always on its wheels)");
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

bool VehicleMovement::FarFromPlayer(float beyond) const {
    return PlayerView::Beyond(transform().position(), beyond);
}

void VehicleMovement::SetOnRails(bool on) {
    if (on == onRails_) return;
    auto* body = GetComponent<Rigidbody>();
    auto* driver = GetComponent<FollowAI>();
    if (on) {
        railSpeed_ =
            body ? std::max(0.0f, Vector3::Dot(body->velocity, transform().forward())) : 0.0f;
        if (body) body->isKinematic = true;
    } else if (body) {
        body->isKinematic = false;
        body->velocity = transform().forward() * railSpeed_;
        body->angularVelocity = Vector3::zero();
    }
    if (driver) driver->SetEnabled(!on);
    onRails_ = on;
}

// Off its wheels: along the agent's steering (it plans and avoids as before, and its stop holds
// the vehicle), turning no faster than a car would, on the level it stands at.
void VehicleMovement::Carry(float dt) {
    NavMeshAgent* agent = nma.get();
    if (!agent) return;
    Vector3 want = agent->desiredVelocity;
    want.y = 0;
    float target = agent->isStopped ? 0.0f : std::min(want.magnitude(), agent->speed);
    // Held, it stops on its brakes (the agent's own braking would roll it through a signal's
    // zone); otherwise it speeds up and slows down as its agent does.
    const float rate = agent->isStopped ? kRailBrake : std::max(0.1f, agent->acceleration);
    const float step = rate * dt;
    railSpeed_ = Mathf::MoveTowards(railSpeed_, target, step);
    Vector3 fwd = transform().forward();
    fwd.y = 0;
    if (want.sqrMagnitude() > 1e-4f && fwd.sqrMagnitude() > 1e-6f) {
        const float turn = std::max(30.0f, agent->angularSpeed) * dt;
        const Quaternion to = Quaternion::LookRotation(want.normalized(), Vector3::up());
        transform().SetRotation(Quaternion::RotateTowards(
            Quaternion::LookRotation(fwd.normalized(), Vector3::up()), to, turn));
        fwd = transform().forward();
        fwd.y = 0;
    }
    if (railSpeed_ > 0 && fwd.sqrMagnitude() > 1e-6f)
        transform().SetPosition(transform().position() + fwd.normalized() * (railSpeed_ * dt));
}

void VehicleMovement::FixedUpdate() {
    if (FarDistance <= 0) {
        SetOnRails(false);
    } else if (untilLook_ < 0) {
        // Spread the cars' looks over the steps.
        untilLook_ = int(id().index % uint32_t(kLookEvery));
    } else if (untilLook_-- == 0) {
        untilLook_ = kLookEvery - 1;
        const bool far =
            onRails_ ? FarFromPlayer(FarDistance - kNearMargin) : FarFromPlayer(FarDistance);
        // Nothing that holds it (the player among them) may be let through by the rails.
        SetOnRails(far && (onRails_ || ObjectIntersecting.empty()));
    }
    if (onRails_) Carry(convoy::Time::fixedDeltaTime());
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
