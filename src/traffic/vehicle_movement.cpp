#include "traffic/vehicle_movement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "platform/vehicle/vehicle.h"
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
            "beyond this (m) from the player and the camera it is parked out of the simulation "
            "and driven along its waypoints on rails (0: always in the simulation)");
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

namespace {

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

// The town's traffic vehicles and its signal zones (colliders on objects tagged
// "StreetSignal"), kept between steps and walked for again only when something joins the world
// (tags are given as objects are made). What the parked cars look at is kept too: the zones'
// boxes (taken again when a zone moves) and where every vehicle stood and headed, taken at most
// every kRailEvery steps for all of them (a car at 9 m/s moves half a metre in between, which
// the looks' margins cover) rather than read from their transforms by every looking car.
struct Town {
    struct Zone {
        Ref<Collider> collider;
        Bounds box;
        uint64_t version = 0;
    };
    struct Seen {
        const VehicleMovement* vehicle;
        Vector3 at, forward;
    };
    uint64_t engine = 0;  // Engine::serial
    uint64_t joins = 0;
    std::vector<Zone> zones;
    SceneComponents<VehicleMovement> vehicles;
    std::vector<Seen> seen;
    float seenAt = -1;
    uint64_t seenEngine = 0, seenJoins = 0;

    std::vector<Zone>& Zones() {
        Engine& e = Engine::Current();
        if (engine != e.serial() || joins != e.joins()) {
            engine = e.serial();
            joins = e.joins();
            zones.clear();
            for (GameObject* go : e.LiveObjects())
                if (!go->destroyed() && go->CompareTag("StreetSignal"))
                    for (Collider* c : go->GetComponents<Collider>())
                        zones.push_back({c, c->bounds(), c->transform().version()});
        }
        return zones;
    }
    // Where the vehicles are, and the zones' boxes brought up to date.
    const std::vector<Seen>& Vehicles(int every) {
        Engine& e = Engine::Current();
        const float now = convoy::Time::fixedTime();
        const float period = convoy::Time::fixedDeltaTime() * float(every) - 1e-4f;
        if (seenEngine == e.serial() && seenJoins == e.joins() && seenAt >= 0 && now >= seenAt &&
            now - seenAt < period)
            return seen;
        seenEngine = e.serial();
        seenJoins = e.joins();
        seenAt = now;
        seen.clear();
        for (Zone& z : Zones())
            if (Collider* c = z.collider.get())
                if (const uint64_t v = c->transform().version(); v != z.version) {
                    z.box = c->bounds();
                    z.version = v;
                }
        for (const Ref<VehicleMovement>& v : vehicles.Get()) {
            const VehicleMovement* m = v.get();
            if (!m || !m->gameObject().activeInHierarchy()) continue;
            const Transform& t = m->transform();
            seen.push_back({m, Flat(t.position()), Flat(t.forward())});
        }
        return seen;
    }
};
Town& TheTown() {
    static Town town;
    return town;
}

// On rails: the length of a car kept behind the one ahead (centre to centre, less the gap), how
// far to the side a vehicle still counts as in its lane, and the sensor assumed without one.
constexpr float kCarLength = 4.6f;
constexpr float kLaneHalfWidth = 2.0f;

}  // namespace

void VehicleMovement::SetOnRails(bool on) {
    if (on == onRails_) return;
    auto* body = GetComponent<Rigidbody>();
    if (on) {
        railSpeed_ =
            body ? std::max(0.0f, Vector3::Dot(body->velocity, transform().forward())) : 0.0f;
        // How it drives on rails: as its agent and its FollowAI would.
        rail_ = Rail{};
        if (NavMeshAgent* agent = nma.get()) {
            rail_.top = agent->speed;
            rail_.angularSpeed = std::max(30.0f, agent->angularSpeed);
            rail_.pull = std::max(0.5f, agent->acceleration);
        }
        if (auto* driver = GetComponent<FollowAI>()) {
            rail_.top = std::min(rail_.top, driver->maxSpeed);
            rail_.turnSpeed = std::max(0.5f, driver->turnSpeed);
            rail_.gap = driver->gap;
            rail_.decel = std::max(0.5f, driver->deceleration);
        }
        // Its sensor (the trigger collider on it) in its own frame, for the looks on rails.
        sensorCenter_ = Vector3(0, 0.9f, 3.6f);
        sensorExtents_ = Vector3(0.8f, 0.6f, 1.5f);
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
            if (c->isTrigger) {
                const Bounds b = c->bounds();
                const Quaternion inverse = Quaternion::Inverse(transform().rotation());
                sensorCenter_ = inverse * (b.center - transform().position());
                const Vector3 s = c->transform().lossyScale();
                sensorExtents_ = Vector3::Scale(c->LocalExtents(),
                                                {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
                break;
            }
        // Out of the simulation: what drives it first, then its colliders, then its body (so no
        // collider is ever left behind as a static one).
        parked_.clear();
        auto park = [this](Behaviour* b) {
            if (!b || !b->enabled()) return;
            b->SetEnabled(false);
            parked_.emplace_back(b);
        };
        // A vehicle that its FollowAI drives along a chain of drive points (no NextPoint of its
        // own) drives that chain on rails, from the point its driver makes for.
        auto* driver = GetComponent<FollowAI>();
        if (!NextPoint && driver && driver->target) {
            NextPoint = driver->target;
            routeOfDriver_ = true;
        }
        park(driver);
        park(GetComponent<VehicleRoot>());
        park(nma.get());
        for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) park(c);
        park(body);
        onRails_ = true;
        ObjectIntersecting.clear();
        railStep_ = 0;
        LookAhead();
        return;
    }
    onRails_ = false;
    for (auto it = parked_.rbegin(); it != parked_.rend(); ++it)
        if (Behaviour* b = it->get()) b->SetEnabled(true);
    parked_.clear();
    if (routeOfDriver_) {
        if (auto* driver = GetComponent<FollowAI>()) driver->target = NextPoint;
        NextPoint = nullptr;
        routeOfDriver_ = false;
    }
    if (body) {
        body->velocity = transform().forward() * railSpeed_;
        body->angularVelocity = Vector3::zero();
    }
    // Its sensor is in the world again: physics tells what it overlaps.
    ObjectIntersecting.clear();
    Head();
}

bool VehicleMovement::HeldBySignalsOnly() const {
    for (const ObjectRef& o : ObjectIntersecting)
        if (o && !o->CompareTag("StreetSignal")) return false;
    return true;
}

void VehicleMovement::LookAhead() {
    const Vector3 pos = transform().position();
    Vector3 fwd = Flat(transform().forward());
    fwd = fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : Vector3::forward();
    // Signal zones that are on and overlap its sensor hold it, as they do on its wheels.
    // Its sensor's box, from its place in the vehicle's frame (taken when it was parked).
    const Quaternion turn = transform().rotation();
    const Vector3 ax = turn * Vector3::right(), ay = turn * Vector3::up(),
                  az = turn * Vector3::forward();
    const Vector3 e = sensorExtents_;
    const Bounds sensed{pos + turn * sensorCenter_,
                        {std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
                         std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
                         std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z}};
    Town& town = TheTown();
    const std::vector<Town::Seen>& vehicles = town.Vehicles(kRailEvery);
    ObjectIntersecting.clear();
    for (const Town::Zone& z : town.Zones()) {
        if (!z.box.Intersects(sensed)) continue;
        Collider* zone = z.collider.get();
        if (zone && zone->enabled() && zone->gameObject().activeInHierarchy()) {
            TrafficSignal = &zone->gameObject();
            ObjectIntersecting.emplace_back(&zone->gameObject());
        }
    }
    // The nearest vehicle in its lane ahead (not one coming the other way): it keeps its gap,
    // braking as its FollowAI plans to.
    const float gap = rail_.gap, decel = rail_.decel;
    const float lookFor = convoy::Time::fixedDeltaTime() * float(kRailLook);
    const float reach =
        kCarLength + gap + railSpeed_ * railSpeed_ / (2.0f * decel) + railSpeed_ * lookFor + 2.0f;
    float room = 1e9f;
    const Vector3 flatPos = Flat(pos);
    for (const Town::Seen& other : vehicles) {
        if (other.vehicle == this) continue;
        const Vector3 d = other.at - flatPos;
        const float along = Vector3::Dot(d, fwd);
        if (along <= 0 || along > reach) continue;
        if ((d - fwd * along).sqrMagnitude() > kLaneHalfWidth * kLaneHalfWidth) continue;
        if (Vector3::Dot(other.forward, fwd) < -0.3f) continue;
        room = std::min(room, along - kCarLength - gap);
    }
    // Moving on until the next look, it must still be able to stop in the room left.
    railLimit_ = room >= 1e8f  ? 1e9f
                 : room < 0.3f ? 0.0f
                               : std::max(0.0f, std::sqrt(2.0f * decel * room) - decel * lookFor);
}

// On rails: straight at NextPoint, turning no faster than its agent would (and only while it
// rolls), slower into sharp turns, on the level it stands at.
void VehicleMovement::Drive(float dt, bool look) {
    if (look) LookAhead();
    float top = rail_.top;
    const float turnSpeed = rail_.turnSpeed;
    Vector3 pos = transform().position();
    Vector3 fwd = Flat(transform().forward());
    if (fwd.sqrMagnitude() < 1e-6f) return;
    fwd = fwd.normalized();
    float want = 0;
    if (GameObject* point = NextPoint.get()) {
        const Vector3 to = Flat(point->transform().position() - pos);
        if (point != railPoint_.get()) {
            // What the point says, read once for as long as it is the one it makes for.
            railPoint_ = point;
            auto* route = point->GetComponent<AdvanceWayPoints>();
            auto* wp = point->GetComponent<VehicleWaypoint>();
            railPointSpeed_ = wp && wp->speed > 0 ? wp->speed : 1e9f;
            railPointLast_ = !(route && route->nextPoint) && !(wp && wp->nextWaypoint);
        }
        top = std::min(top, railPointSpeed_);
        if (railPointLast_ && to.magnitude() < kReach) {
            // The end of its chain: it stands there.
        } else if (to.sqrMagnitude() > 1e-4f) {
            const float angle = Vector3::Angle(fwd, to);
            want = std::min(top, std::max(turnSpeed, top * (1.0f - angle / 90.0f)));
            const float turn = rail_.angularSpeed * dt * Mathf::Clamp01(railSpeed_ / turnSpeed);
            if (turn > 0) {
                transform().SetRotation(Quaternion::RotateTowards(
                    Quaternion::LookRotation(fwd, Vector3::up()),
                    Quaternion::LookRotation(to.normalized(), Vector3::up()), turn));
                fwd = Flat(transform().forward()).normalized();
            }
        }
    }
    if (!ObjectIntersecting.empty()) want = 0;
    want = std::min(want, railLimit_);
    railSpeed_ =
        Mathf::MoveTowards(railSpeed_, want, (want < railSpeed_ ? kRailBrake : rail_.pull) * dt);
    if (railSpeed_ > 0) transform().SetPosition(pos + fwd * (railSpeed_ * dt));
}

void VehicleMovement::FixedUpdate() {
    if (FarDistance <= 0) {
        SetOnRails(false);
    } else if (untilLook_ < 0) {
        // Spread the cars' looks over the steps.
        untilLook_ = int(id().index % uint32_t(kLookEvery));
        railStep_ = int(id().index % uint32_t(kRailEvery));
    } else if (untilLook_-- == 0) {
        untilLook_ = kLookEvery - 1;
        const bool far =
            onRails_ ? FarFromPlayer(FarDistance - kNearMargin) : FarFromPlayer(FarDistance);
        // Nothing that holds it but a signal (it sees those on rails too) may be let go by
        // parking it: the player's objects among them.
        SetOnRails(far && (onRails_ || HeldBySignalsOnly()));
    }
    GameObject* point = NextPoint.get();
    if (onRails_) {
        if (railStep_-- > 0) return;
        railStep_ = kRailEvery - 1;
        railLook_ -= kRailEvery;
        const bool look = railLook_ <= 0;
        if (look) railLook_ = kRailLook;
        Drive(convoy::Time::fixedDeltaTime() * float(kRailEvery), look);
    }
    if (point &&
        Vector3::Distance(transform().position(), point->transform().position()) < kReach) {
        auto* route = point->GetComponent<AdvanceWayPoints>();
        if (route && route->nextPoint) {
            NextPoint = &route->nextPoint->gameObject();
        } else if (auto* wp = point->GetComponent<VehicleWaypoint>(); wp && wp->nextWaypoint) {
            NextPoint = &wp->nextWaypoint->gameObject();
        }
    }
    // Destroyed objects never leave: they are dropped here.
    std::erase_if(ObjectIntersecting, [](const ObjectRef& o) { return !o; });
    WaitForObject = !ObjectIntersecting.empty();
    if (onRails_) return;  // its agent rests
    NavMeshAgent* agent = nma.get();
    if (agent && agent->pathStatus == NavMeshPathStatus::PathComplete) Head();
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
