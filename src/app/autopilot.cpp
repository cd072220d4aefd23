#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/script_hooks.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tween.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {

// Runs the autopilot in every engine's fixed step (after physics, which has Order -100).
class AutopilotSystem : public EngineSystem {
  public:
    void FixedStep(double dt) override {
        Autopilot& a = Autopilot::Get();
        if (a.enabled()) a.Step(float(dt));
    }
    void AfterUpdate() override {
        Autopilot& a = Autopilot::Get();
        if (a.enabled()) a.PressButtons();
    }
    int Order() const override { return 100; }
};

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

GameObject* FindVehicle() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Player"))
        if (go->GetComponent<VehicleRoot>() &&
            go->GetComponent<VehicleRoot>()->isActiveAndEnabled())
            return go;
    return nullptr;
}

// The trigger volume that stands for a target: its own trigger collider or one below it.
Collider* VolumeOf(GameObject* target) {
    for (Collider* c : target->GetComponentsInChildren<Collider>())
        if (c->isTrigger && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Half length and half width of a vehicle from its box colliders (local space).
void VehicleSize(GameObject* vehicle, float* halfLength, float* halfWidth) {
    *halfLength = 0;
    *halfWidth = 0;
    for (BoxCollider* b : vehicle->GetComponentsInChildren<BoxCollider>()) {
        if (b->isTrigger) continue;
        Vector3 c =
            vehicle->transform().InverseTransformPoint(b->transform().TransformPoint(b->center));
        Vector3 s = Vector3::Scale(b->size, b->transform().lossyScale());
        *halfLength = std::max(*halfLength, std::fabs(c.z) + s.z * 0.5f);
        *halfWidth = std::max(*halfWidth, std::fabs(c.x) + s.x * 0.5f);
    }
    if (*halfLength <= 0) *halfLength = 2.5f;
    if (*halfWidth <= 0) *halfWidth = 1.0f;
}

// Someone (a collider on the "Character" layer, triggers included) in the few metres the vehicle
// would back into.
bool PersonBehind(const Vector3& pos, const Vector3& fwd, float halfLength, float halfWidth) {
    static const int people = LayerMask::GetMask({"Character"});
    const float reach = 5.0f;
    const Vector3 centre = pos - fwd * (halfLength + reach * 0.5f) + Vector3::up();
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    for (Collider* c : Physics::OverlapSphere(centre, halfWidth + reach, people, true)) {
        const Vector3 d = c->bounds().center - pos;
        const float back = -Vector3::Dot(d, fwd);
        if (back > halfLength - 0.5f && back < halfLength + reach + 0.5f &&
            std::fabs(Vector3::Dot(d, right)) < halfWidth + 2.0f)
            return true;
    }
    return false;
}

// An integer or bool field of a component read through the registry (the game's components are
// known here by their registered names only).
bool FieldTrue(const Component& c, const char* field) {
    Data d;
    if (!Registry::GetField(c, field, &d)) return false;
    return d.IsBool() ? d.AsBool() : d.AsNumber() != 0;
}

GameObject* Child(GameObject* parent, const char* name) {
    Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

Button* Clickable(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    Button* b = go->GetComponent<Button>();
    if (!b || !b->IsClickable()) return nullptr;
    // A button is pressed through its graphic: a hidden one is not there to press.
    if (Image* img = go->GetComponent<Image>(); img && !img->enabled()) return nullptr;
    return b;
}

constexpr float kScanInterval = 0.1f;  // real seconds between two looks at the panels
constexpr float kGateLook = 60.0f;     // metres ahead it watches for a closed gate

}  // namespace

Autopilot& Autopilot::Get() {
    static Autopilot instance;
    return instance;
}

bool Autopilot::Start(std::string*) {
    SetEnabled(true);
    return true;
}

void Autopilot::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        // Hands the controls back untouched.
        if (GameObject* v = vehicle_.get())
            if (auto* root = v->GetComponent<VehicleRoot>())
                if (MobileInput* in = root->GetInput()) in->Reset();
        state_ = State::Off;
    } else {
        state_ = State::NoVehicle;
        stuckTime_ = reverseTime_ = 0;
    }
}

void Autopilot::SetTarget(GameObject* target) {
    explicitTarget_ = target;
}

void Autopilot::SetPath(std::vector<Vector3> points) {
    path_ = std::move(points);
    pathIndex_ = 0;
    pathGiven_ = !path_.empty();
    plannedFor_.Reset();
}

void Autopilot::Plan(const Vector3& from, const Vector3& to, float halfLength) {
    path_.clear();
    pathIndex_ = 0;
    std::vector<Vector3> line;
    // A one-way street's wrong way is driven only when there is no other way.
    Refresh();
    for (const Ref<Component>& lane : wrongWays_)
        if (Component* c = lane.get())
            if (auto* box = c->GetComponent<Collider>())
                NavMesh::SetDrivingCost(NavAgentKind::Cars, box->bounds().center,
                                        box->bounds().extents, kWrongWayCost);
    // The longer the vehicle, the wider it swings round corners (its back wheels cut inside).
    const float room = std::max(1.0f, halfLength);
    if (NavMesh::CalculateDrivingLine(from, to, NavAgentKind::Cars, room, 4.0f, &line) !=
            NavMeshPathStatus::PathInvalid &&
        line.size() > 1) {
        lineStart_ = line.front();
        path_.assign(line.begin() + 1, line.end());
    }
    replanWait_ = 1.0f;
}

void Autopilot::Reset() {
    vehicle_.Reset();
    explicitTarget_.Reset();
    lastTarget_.Reset();
    path_.clear();
    pathIndex_ = 0;
    pathGiven_ = replan_ = false;
    plannedFor_.Reset();
    stuckTime_ = reverseTime_ = reverseSteer_ = sideHold_ = 0;
    sidePreference_ = 0;
    readSince_.clear();
    lastScan_ = refreshedAt_ = -1;
    entries_.clear();
    typers_.clear();
    traffic_.Reset();
    state_ = enabled_ ? State::NoVehicle : State::Off;
}

GameObject* Autopilot::currentTarget() const {
    GameObject* vehicle = vehicle_.get();
    if (vehicle && Registry::Find(navComponent)) {
        std::vector<GameObject*> todo{vehicle};
        while (!todo.empty()) {
            GameObject* go = todo.back();
            todo.pop_back();
            if (!go->activeInHierarchy()) continue;
            if (Component* nav = go->GetComponent(navComponent)) {
                Data d;
                if (Registry::GetField(*nav, navField, &d) && d.IsString() && !d.AsString().empty())
                    if (GameObject* target = GameObject::Find(d.AsString())) return target;
                break;
            }
            for (Transform* c : go->transform().children()) todo.push_back(&c->gameObject());
        }
    }
    GameObject* t = explicitTarget_.get();
    return t && t->activeInHierarchy() ? t : nullptr;
}

void Autopilot::Step(float dt) {
    GameObject* vehicle = vehicle_.get();
    if (!vehicle || !vehicle->activeInHierarchy() || !vehicle->CompareTag("Player")) {
        vehicle = FindVehicle();
        vehicle_ = vehicle;
    }
    if (!vehicle) {
        state_ = State::NoVehicle;
        return;
    }
    auto* root = vehicle->GetComponent<VehicleRoot>();
    MobileInput* in = root->GetInput();
    Rigidbody* rb = root->body();
    if (!in || !rb) {
        state_ = State::NoVehicle;
        return;
    }
    // Held by the game (frozen or carried): nothing to drive until it lets go.
    if (rb->isKinematic || HasFlag(rb->constraints, RigidbodyConstraints::FreezePositionX |
                                                        RigidbodyConstraints::FreezePositionZ)) {
        in->accelerator = in->brake = in->steering = in->handbrake = 0;
        stuckTime_ = reverseTime_ = 0;
        state_ = State::Held;
        return;
    }
    GameObject* target = currentTarget();
    if (!target) {
        state_ = State::NoTarget;
        in->accelerator = 0;
        in->steering = 0;
        in->brake = 0;
        in->handbrake = root->speed < 1.5f ? 1.0f : 0.0f;
        if (root->forwardSpeed > 1.5f) in->brake = 1;
        return;
    }
    if (lastTarget_.get() != target) {
        lastTarget_ = target;
        sidePreference_ = 0;
        stuckTime_ = 0;
    }

    const Transform& vt = vehicle->transform();
    float halfLength, halfWidth;
    VehicleSize(vehicle, &halfLength, &halfWidth);
    Vector3 pos = vt.position();
    Vector3 fwd = Flat(vt.forward()).normalized();
    Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    const float v = root->forwardSpeed;

    // Where to go: the volume's centre (or the target itself), through the path first.
    Collider* volume = VolumeOf(target);
    Bounds box = volume ? volume->bounds() : Bounds{target->transform().position(), {1, 1, 1}};
    Vector3 goal = box.center;
    if (!pathGiven_ && pathIndex_ < path_.size() && (replanWait_ -= dt) <= 0) {
        // Strayed from the line (turned round at the start, pushed aside): plan from here.
        Vector3 a = Flat(pathIndex_ > 0 ? path_[pathIndex_ - 1] : lineStart_),
                b = Flat(path_[pathIndex_]);
        Vector3 ab = b - a, p = Flat(pos);
        float t = ab.sqrMagnitude() > 1e-6f
                      ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / ab.sqrMagnitude())
                      : 0.0f;
        if (Vector3::Distance(p, a + ab * t) > 8.0f) replan_ = true;
    }
    if (!pathGiven_ && (plannedFor_.get() != target || replan_)) {
        Plan(pos, goal, halfLength);
        plannedFor_ = target;
        replan_ = false;
    }
    Vector3 aim = goal;
    bool finalLeg = true;
    while (pathIndex_ < path_.size() &&
           Vector3::Distance(Flat(path_[pathIndex_]), Flat(pos)) < 5.0f)
        ++pathIndex_;
    if (pathIndex_ < path_.size()) {
        aim = path_[pathIndex_];
        finalLeg = false;
    }
    Vector3 toGoal = Flat(goal - pos);
    float goalDist = toGoal.magnitude();
    bool inside = volume ? (std::fabs(pos.x - box.center.x) <= box.extents.x - 0.3f &&
                            std::fabs(pos.z - box.center.z) <= box.extents.z - 0.3f)
                         : goalDist < 2.0f;

    // A closed gate: come to rest inside its entry and wait there while the bar rises.
    Gate gate = WaitingGate(pos, fwd);
    if (gate.inside) {
        in->accelerator = 0;
        in->steering = 0;
        in->brake = v > 1.2f ? 1.0f : 0.0f;
        in->handbrake = v <= 1.2f ? 1.0f : 0.0f;
        state_ = State::AtGate;
        return;
    }

    // Parked: hold it there.
    if (finalLeg && inside && std::fabs(v) <= 1.0f) {
        in->accelerator = 0;
        in->brake = 0;
        in->steering = 0;
        in->handbrake = 1;
        state_ = State::Parked;
        return;
    }
    in->handbrake = 0;

    // Backing up after being blocked, as a driver does: looking behind first. Someone standing
    // behind the bus ends it (it stands and plans again from where it is).
    if (reverseTime_ > 0 && PersonBehind(pos, fwd, halfLength, halfWidth)) {
        reverseTime_ = 0;
        stuckTime_ = 0;
        replan_ = true;
        in->accelerator = 0;
        in->steering = 0;
        in->brake = 0;
        in->handbrake = 1;
        state_ = State::Reversing;
        return;
    }
    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        in->accelerator = 0;
        in->brake = 1;  // stopped, the brake pedal reverses
        in->steering = reverseSteer_;
        state_ = State::Reversing;
        if (reverseTime_ <= 0) {
            stuckTime_ = 0;
            replan_ = true;  // from where it now stands
        }
        return;
    }

    // Look ahead: candidate headings round the direction to the aim point, each tried with
    // rays from both front corners and the middle; the clear one nearest the aim wins.
    Vector3 toAim = Flat(aim - pos);
    float aimDist = toAim.magnitude();
    float aimYaw = std::atan2(toAim.x, toAim.z) * Mathf::Rad2Deg;
    float lookDist = std::clamp(std::fabs(v) * 2.5f + 10.0f, 12.0f, 40.0f);
    float needClear = std::min(lookDist, std::max(0.0f, aimDist - (finalLeg ? 0.0f : 2.0f)));
    Vector3 front = pos + fwd * (halfLength + 0.3f) + Vector3::up() * 1.0f;
    auto freeAlong = [&](const Vector3& dir) {
        float best = lookDist;
        for (float side : {-1.0f, 0.0f, 1.0f}) {
            Vector3 o = front + right * (side * (halfWidth + 0.4f));
            RaycastHit h;
            if (Physics::RaycastPast(rb, o, dir, lookDist, &h)) best = std::min(best, h.distance);
        }
        return best;
    };
    float chosenYaw = aimYaw;
    float chosenFree = lookDist;
    bool avoiding = false;
    {
        float bestCost = 1e9f;
        float bestFreeYaw = aimYaw, bestFree = -1;
        for (int k = 0; k <= 18; ++k) {
            int step = (k + 1) / 2;
            int sign = k == 0 ? 0 : (k % 2 ? 1 : -1);
            // A heading costs at least its turn off the aim: once the best so far costs no
            // more than that, no heading farther out can win, and their rays are not cast.
            if (float(step) * 10.0f >= bestCost) break;
            float off = float(sign * step) * 10.0f;
            float yaw = aimYaw + off;
            Vector3 dir{std::sin(yaw * Mathf::Deg2Rad), 0, std::cos(yaw * Mathf::Deg2Rad)};
            float free = freeAlong(dir);
            if (free > bestFree) {
                bestFree = free;
                bestFreeYaw = yaw;
            }
            if (free + 0.01f < needClear) continue;
            float cost = std::fabs(off);
            if (sidePreference_ != 0 && sign != 0 && sign != sidePreference_) cost += 25.0f;
            // Sharper than the vehicle can turn soon costs too.
            cost += std::max(0.0f, std::fabs(Mathf::DeltaAngle(
                                       std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg, yaw)) -
                                       60.0f) *
                    0.3f;
            if (cost < bestCost) {
                bestCost = cost;
                chosenYaw = yaw;
                chosenFree = free;
                avoiding = sign != 0;
                if (sign != 0) {
                    sidePreference_ = sign;
                    sideHold_ = 2.0f;
                }
            }
        }
        if (bestCost >= 1e9f) {
            chosenYaw = bestFreeYaw;
            chosenFree = bestFree;
            avoiding = true;
        }
    }
    if (!avoiding) {
        sideHold_ -= dt;
        if (sideHold_ <= 0) sidePreference_ = 0;
    }

    float heading = std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg;
    float err = Mathf::DeltaAngle(heading, chosenYaw);
    in->steering = Mathf::Clamp(err / 25.0f, -1.0f, 1.0f);

    // Speed: cruise, slower into turns, near obstacles and on the way into the volume.
    float want = cruiseSpeed;
    want *= Mathf::Clamp(1.0f - std::fabs(err) / 120.0f, 0.35f, 1.0f);
    want = std::min(want, std::sqrt(2.0f * 2.0f * std::max(0.0f, chosenFree - 5.0f)) + 1.5f);
    // Slowing for the goal counts the way left along the line, so that a line straight into
    // the volume is not driven at cruising speed to its last point.
    float wayLeft = goalDist;
    if (!finalLeg) {
        wayLeft = aimDist;
        for (size_t i = pathIndex_ + 1; i < path_.size(); ++i)
            wayLeft += Flat(path_[i] - path_[i - 1]).magnitude();
        wayLeft += Flat(goal - path_.back()).magnitude();
    }
    want = std::min(want, std::sqrt(2.0f * approachDecel * std::max(0.0f, wayLeft - 1.0f)));
    if (gate.ahead >= 0) want = std::min(want, std::sqrt(2.0f * approachDecel * gate.ahead) + 1.0f);
    // Red lights, people and the vehicle ahead (autopilot_traffic.h).
    if (pathIndex_ < path_.size())
        traffic_.SetWay(pos + fwd * halfLength, fwd, path_.data() + pathIndex_,
                        path_.size() - pathIndex_);
    const TrafficRoom room = traffic_.Ahead(pos, fwd, halfLength, halfWidth, v, rb, dt);
    if (room.room < 1e8f)
        want = std::min(want, std::sqrt(2.0f * kTrafficDecel * std::max(0.0f, room.room)));

    if (finalLeg && inside) want = 0;

    if (want < 0.5f) {
        // Stopping: brake only while clearly rolling forward (a stopped vehicle's brake would
        // select reverse); the handbrake takes the last bit.
        in->accelerator = 0;
        in->brake = v > 1.2f ? 1.0f : 0.0f;
        in->handbrake = v <= 1.2f ? 1.0f : 0.0f;
    } else if (root->reversing && v < 0.5f) {
        in->accelerator = 1;  // brakes the backing vehicle, then selects forward
        in->brake = 0;
    } else if (v < want - 0.3f) {
        in->accelerator = Mathf::Clamp((want - v) * 0.4f, 0.2f, 1.0f);
        in->brake = 0;
    } else if (v > want + 0.8f) {
        in->accelerator = 0;
        in->brake = v > 1.2f ? Mathf::Clamp((v - want) * 0.25f, 0.1f, 1.0f) : 0.0f;
    } else {
        in->accelerator = 0.15f;
        in->brake = 0;
    }
    // Held for the traffic: brake as hard as it takes to stand where it must.
    if (room.room < 1e8f && v > want + 0.3f) {
        in->accelerator = 0;
        in->brake = v > 1.2f ? Mathf::Clamp((v - want) * 0.8f, 0.3f, 1.0f) : 0.0f;
        in->handbrake = v <= 1.2f ? 1.0f : 0.0f;
    }
    state_ = avoiding ? State::Avoiding : State::Driving;

    // Blocked: pushing without getting anywhere, or a wall right at the bumper.
    bool pushing = in->accelerator > 0.25f && std::fabs(v) < 0.4f;
    bool walled = chosenFree < 1.5f && std::fabs(v) < 1.0f && !(finalLeg && goalDist < 3.0f);
    if (pushing || walled)
        stuckTime_ += dt;
    else
        stuckTime_ = std::max(0.0f, stuckTime_ - dt);
    if (stuckTime_ > 1.5f) {
        stuckTime_ = 0;
        reverseTime_ = 2.5f;
        // Backing up, steer the other way so that the nose swings towards the free side.
        reverseSteer_ = err >= 0 ? -1.0f : 1.0f;
    }
}

void Autopilot::Refresh() {
    float now = Time::realtimeSinceStartup();
    if (refreshedAt_ >= 0 && now >= refreshedAt_ && now - refreshedAt_ < 1.0f) return;
    refreshedAt_ = now;
    entries_.clear();
    typers_.clear();
    wrongWays_.clear();
    const TypeInfo* entry = Registry::Find("EntryPoint");
    const TypeInfo* typer = Registry::Find("AutoType");
    const TypeInfo* lane = Registry::Find("Road");
    for (GameObject* go : Engine::Current().LiveObjects()) {
        if (go->destroyed()) continue;
        for (auto& c : go->components()) {
            if (entry && c->typeInfo() == entry) entries_.push_back(c.get());
            if (typer && c->typeInfo() == typer) typers_.push_back(c.get());
            Data track;
            if (lane && c->typeInfo() == lane && Registry::GetField(*c, "Track", &track) &&
                track.IsString() && track.AsString() == "Left")
                wrongWays_.push_back(c.get());
        }
    }
}

Autopilot::Gate Autopilot::WaitingGate(const Vector3& pos, const Vector3& fwd) {
    Gate gate;
    Refresh();
    for (const Ref<Component>& ref : entries_) {
        Component* entry = ref.get();
        if (!entry || !entry->gameObject().activeInHierarchy()) continue;
        GameObject* go = &entry->gameObject();
        // Only a driving level's gate waits for the vehicle (levels 4 and below, not on foot).
        Data level;
        if (!Registry::GetField(*entry, "LevelNumber", &level) || level.AsNumber() > 4) continue;
        if (FieldTrue(*entry, "checkedIn") && !FieldTrue(*entry, "animateDoor")) continue;
        Collider* volume = VolumeOf(go);
        if (!volume && !FieldTrue(*entry, "animateDoor")) continue;
        Bounds box = volume ? volume->bounds() : Bounds{go->transform().position(), {4, 2, 4}};
        if (std::fabs(pos.x - box.center.x) <= box.extents.x &&
            std::fabs(pos.z - box.center.z) <= box.extents.z) {
            gate.inside = true;
            return gate;
        }
        Vector3 to = Flat(box.center - pos);
        float along = Vector3::Dot(to, fwd);
        float aside = (to - fwd * along).magnitude();
        if (along > 0 && along < kGateLook && aside < std::max(box.extents.x, box.extents.z) &&
            (gate.ahead < 0 || along < gate.ahead))
            gate.ahead = along;
    }
    return gate;
}

void Autopilot::PressButtons() {
    float now = Time::realtimeSinceStartup();
    if (lastScan_ >= 0 && now - lastScan_ < kScanInterval) return;
    lastScan_ = now;
    Refresh();
    std::vector<std::pair<Ref<GameObject>, float>> seen;
    for (const Ref<Component>& ref : typers_) {
        Component* typer = ref.get();
        if (!typer || !typer->gameObject().activeInHierarchy()) continue;
        if (FieldTrue(*typer, "isMenuDescription")) continue;
        GameObject* go = &typer->gameObject();
        Transform* up = go->transform().parent();
        if (!up) continue;
        GameObject* panel = &up->gameObject();
        if (auto* tween = panel->GetComponent<UITween>(); tween && !tween->isOpen()) continue;
        GameObject* ok = Child(panel, "OK");
        Image* shown = ok ? ok->GetComponent<Image>() : nullptr;
        if (!shown || !shown->enabled()) continue;  // still typing
        Button* next = Clickable(Child(panel, "Next"));
        Button* press = next ? next : Clickable(ok);
        if (!press) continue;  // a panel that pages by itself
        float since = now;
        for (auto& [p, t] : readSince_)
            if (p.get() == panel) since = t;
        if (now - since >= readTime) {
            press->Click();
            continue;  // the next line types first
        }
        seen.emplace_back(panel, since);
    }
    readSince_ = std::move(seen);
}

namespace {
[[maybe_unused]] const bool g_autopilotRegistered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<AutopilotSystem>(); });
    RegisterSimOption(
        {"autopilot", false,
         "drive the player's vehicle to the navigation arrow's target and stop inside it",
         [](const std::string&, std::string*) -> std::unique_ptr<SimExtension> {
             // The runner owns what it is given; the autopilot itself lives on.
             struct Handle : SimExtension {
                 bool Start(std::string* e) override { return Autopilot::Get().Start(e); }
             };
             return std::make_unique<Handle>();
         }});
    ScriptHooks::SetAutopilot([](bool on, std::string*) {
        Autopilot::Get().SetEnabled(on);
        return true;
    });
    return true;
}();
}  // namespace

}  // namespace convoy
