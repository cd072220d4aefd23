#include "platform/vehicle/follow_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

CONVOY_COMPONENT(VehicleWaypoint) {
    t.field("nextWaypoint", &VehicleWaypoint::nextWaypoint,
            "the point after this one on the route (empty: the route ends here)");
    t.field("radius", &VehicleWaypoint::radius, "a vehicle this close (m) has passed the point");
    t.field("speed", &VehicleWaypoint::speed, "speed to drive on towards the point, m/s");
}

CONVOY_COMPONENT(FollowAI) {
    t.field("target", &FollowAI::target,
            "object to drive to (a VehicleWaypoint: the route that starts there)");
    t.field("maxSpeed", &FollowAI::maxSpeed, "top speed, m/s");
    t.field("stopDistance", &FollowAI::stopDistance, "comes to rest this close to the target, m");
    t.field("slowDistance", &FollowAI::slowDistance, "slows down from this far from the target, m");
    t.field("lookAhead", &FollowAI::lookAhead,
            "driving straight at a target, obstacles closer than this (m) make it steer away");
    t.field("gap", &FollowAI::gap, "metres kept to a vehicle or person ahead when it stops");
    t.field("turnSpeed", &FollowAI::turnSpeed, "the most it takes a sharp turn at, m/s");
    t.field("deceleration", &FollowAI::deceleration, "how hard it plans to brake, m/s²");
}

namespace {
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
const int kSolidMask = LayerMask::Everything;
}  // namespace

void FollowAI::Awake() {
    if (!GetComponent<MobileInput>()) gameObject().AddComponent<MobileInput>();
}

// How far along `dir` from `from` the way is clear, up to `length`: solid things other than the
// vehicle itself, and people (their triggers count).
float FollowAI::ClearAhead(const Vector3& from, const Vector3& dir, float length) const {
    auto* root = GetComponent<VehicleRoot>();
    const Rigidbody* own = root ? root->body() : nullptr;
    float best = length;
    RaycastHit hit;
    // The nearest solid past its own body, then people up to there.
    if (Physics::RaycastPast(own, from, dir, length, &hit, kSolidMask)) best = hit.distance;
    static const int people = LayerMask::GetMask({"Character"});
    if (Physics::RaycastPast(own, from, dir, best, &hit, people, true))
        best = std::min(best, hit.distance);
    return best;
}

void FollowAI::FixedUpdate() {
    auto* in = GetComponent<MobileInput>();
    auto* root = GetComponent<VehicleRoot>();
    if (!in || !root) return;
    const float dt = convoy::Time::fixedDeltaTime();
    const Vector3 pos = transform().position();
    Vector3 fwd = Flat(transform().forward()).normalized();
    const float v = root->forwardSpeed;
    holding_ = 0;

    // A route of waypoints: passed points hand on to the next.
    GameObject* t = target.get();
    float limit = maxSpeed;
    bool passing = false;  // driving through a point, not to it
    if (t) {
        if (auto* wp = t->GetComponent<VehicleWaypoint>()) {
            if (Vector3::Distance(Flat(pos), Flat(t->transform().position())) <= wp->radius &&
                wp->nextWaypoint) {
                t = &wp->nextWaypoint->gameObject();
                target = t;
                wp = t->GetComponent<VehicleWaypoint>();
            }
            if (wp && wp->speed > 0) limit = std::min(limit, wp->speed);
            passing = wp && wp->nextWaypoint;
        }
    }
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    if (agent && !agent->isActiveAndEnabled()) agent = nullptr;
    if (!t && !agent) {
        in->Reset();
        in->brake = 1;
        holding_ = 3;
        return;
    }
    if (t && !t->activeInHierarchy()) {
        in->Reset();
        in->brake = 1;
        holding_ = 3;
        return;
    }

    // Where to aim: along the agent's path, else at the target.
    Vector3 aim = t ? t->transform().position() : pos + fwd * 10.0f;
    float wayLeft = t ? Flat(aim - pos).magnitude() : 1e9f;
    float sharpTurnAt = 1e9f;  // distance to the next sharp turn of the path
    bool agentHeld = false;
    if (agent) {
        if (t) agent->SetDestination(t->transform().position());
        agentHeld = agent->isStopped;
        Vector3 corners[4];
        const int n = agent->NextCorners(corners, 4);
        const float reach = 4.0f + 0.4f * std::max(0.0f, v);
        float along = 0;
        Vector3 from = pos, dirBefore = fwd;
        bool aimed = false;
        for (int i = 0; i < n; ++i) {
            Vector3 seg = Flat(corners[i] - from);
            const float len = seg.magnitude();
            if (len < 1e-3f) continue;
            seg = seg / len;
            if (i > 0 && Vector3::Angle(dirBefore, seg) > 40.0f)
                sharpTurnAt = std::min(sharpTurnAt, along);
            if (!aimed && along + len >= reach) {
                aim = from + seg * (reach - along);
                aimed = true;
            }
            along += len;
            from = corners[i];
            dirBefore = seg;
        }
        if (!aimed && n > 0) aim = corners[n - 1];
        if (n == 0) aim = pos + fwd * 5.0f;
        if (!t) wayLeft = 1e9f;  // a traffic route goes on: no slowing for its current point
        if (n == 0 && !agent->hasPath()) agentHeld = true;
    }
    Vector3 to = Flat(aim - pos);
    const float angle = Vector3::SignedAngle(fwd, to, Vector3::up());

    // Driving straight at a target: steer round obstacles.
    float avoid = 0;
    if (!agent) {
        for (int side = -1; side <= 1; side += 2) {
            Vector3 dir = Quaternion::AngleAxis(float(side) * 20.0f, Vector3::up()) * fwd;
            float clear = ClearAhead(pos + Vector3::up(), dir, lookAhead);
            if (clear < lookAhead) avoid -= float(side) * (1.0f - clear / lookAhead);
        }
    }

    // How fast: the limit, slower into turns and near the target, and never into what is ahead.
    float want = limit;
    want = std::min(want, std::max(turnSpeed, limit * (1.0f - std::fabs(angle) / 90.0f)));
    if (sharpTurnAt < 1e8f)
        want = std::min(want, std::sqrt(turnSpeed * turnSpeed +
                                        2.0f * deceleration * std::max(0.0f, sharpTurnAt - 3.0f)));
    if (t && !passing) {
        if (wayLeft <= stopDistance) {
            want = 0;
            holding_ = 3;
        } else {
            want = std::min(want, limit * wayLeft / std::max(1.0f, slowDistance));
            want = std::min(want, std::sqrt(2.0f * deceleration * (wayLeft - stopDistance)) + 0.5f);
        }
    }
    if (agentHeld) {
        want = 0;
        holding_ = 2;
    }
    // What stands ahead: along the heading, and along the way it is turning to.
    float halfLength = 2.5f;
    if (auto* box = GetComponent<BoxCollider>()) halfLength = box->size.z * 0.5f;
    const Vector3 bumper = pos + fwd * (halfLength + 0.2f) + Vector3::up() * 0.9f;
    const float brake = v * v / (2.0f * deceleration);
    const float look = std::max(6.0f, brake + gap + 4.0f);
    // The rays are cast every few steps (a town holds dozens of these); in between, what was
    // clear is shortened by the way driven since. The way it turns to gets a ray of its own only
    // when it is not the heading.
    float clear;
    if (sinceLook_ <= 0 || look > lookedFar_ + 0.5f) {
        clear = ClearAhead(bumper, fwd, look);
        if (to.sqrMagnitude() > 1e-4f && std::fabs(angle) > kOneRayAngle)
            clear = std::min(clear, ClearAhead(bumper, to.normalized(), look));
        lookedClear_ = clear;
        lookedFar_ = look;
        sinceLook_ = kLookEvery;
    } else if (lookedClear_ >= lookedFar_) {
        clear = look;  // nothing was there
    } else {
        lookedClear_ -= std::max(0.0f, v) * dt;
        clear = std::max(0.0f, lookedClear_);
    }
    --sinceLook_;
    if (clear < look) {
        const float room = std::max(0.0f, clear - gap);
        const float safe = std::sqrt(2.0f * deceleration * room);
        if (safe < want) {
            want = room < 0.3f ? 0.0f : safe;
            if (holding_ == 0) holding_ = 1;
        }
    }

    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        in->accelerator = 0;
        in->brake = 1;  // brake-as-reverse backs up
        in->steering = -Mathf::Clamp(angle / 30.0f, -1.0f, 1.0f);
        return;
    }
    in->steering = Mathf::Clamp(angle / 30.0f + avoid, -1.0f, 1.0f);
    in->handbrake = 0;
    if (want <= 0.01f) {
        in->accelerator = 0;
        in->brake = v > 0.3f ? 1.0f : 0.0f;
        in->handbrake = v <= 0.3f ? 1.0f : 0.0f;  // held, not creeping back
    } else if (root->reversing && v < 0.5f) {
        in->accelerator = 1;  // brakes the backing vehicle, then selects forward
        in->brake = 0;
    } else if (v < want - 0.5f) {
        in->accelerator = Mathf::Clamp01((want - v) / 3.0f);
        in->brake = 0;
    } else if (v > want + 1.0f) {
        in->accelerator = 0;
        in->brake = v > 0.3f ? Mathf::Clamp01((v - want) / 5.0f) : 0.0f;
    } else {
        in->accelerator = 0.2f;
        in->brake = 0;
    }
    // Stuck: pushing but not moving, with nothing ahead to wait for.
    if (in->accelerator > 0.3f && std::fabs(v) < 0.3f && holding_ == 0)
        stuckTime_ += dt;
    else
        stuckTime_ = 0;
    if (stuckTime_ > 2.0f) {
        stuckTime_ = 0;
        reverseTime_ = 2.0f;
    }
}

}  // namespace convoy
