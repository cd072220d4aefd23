// The vehicle package on Bullet's raycast vehicle: input, engine, transmission, wheels and the
// follow-AI.
#include "platform/vehicle/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/debug.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/vehicle/follow_ai.h"

namespace convoy {

using phys::BodyRec;
using phys::FromBt;
using phys::PhysicsWorld;
using phys::ToBt;

namespace {
// About 9.55, so a wheel turning at 10 rad/s makes 95.5 rpm.
constexpr float kRpmPerRadS = 60.0f / (2.0f * Mathf::PI);
}

// ---- MobileInput ----------------------------------------------------------------------------

void MobileInput::Reset() {
    accelerator = 0;
    brake = 0;
    steering = 0;
    handbrake = 0;
    horn = 0;
}

void MobileInput::SetSteeringMode(int mode) {
    // An unknown mode leaves the three flags as they were; a known one sets its own flag and
    // clears the other two.
    if (mode < kSteeringWheel || mode > kButtons) {
        Debug::LogWarning("MobileInput.SetSteeringMode: no steering mode " + std::to_string(mode) +
                          " (0 wheel, 1 tilt, 2 buttons)");
        return;
    }
    steeringWheel = mode == kSteeringWheel;
    tilt = mode == kTilt;
    buttons = mode == kButtons;
}

MobileInput* MobileInput::PlayerInput() {
    if (GameObject* canvas = GameObject::Find("Canvas"))
        if (auto* input = canvas->GetComponent<MobileInput>()) return input;
    for (GameObject* p : GameObject::FindGameObjectsWithTag("Player"))
        if (auto* input = p->GetComponent<MobileInput>()) return input;
    return nullptr;
}

void MobileInput::Awake() {
    // Repairs flags that were loaded with none or several set. None becomes the steering wheel;
    // several collapse to the one that steeringMode() reports.
    int on = int(steeringWheel) + int(tilt) + int(buttons);
    if (on != 1) SetSteeringMode(on == 0 ? kSteeringWheel : steeringMode());
}

// ---- engine and transmissions ---------------------------------------------------------------

float VehicleEngine::TorqueAt(float engineRPM, float accel) const {
    // Torque is flat up to a knee at 85% of the rev range, then falls in a straight line to 0 at
    // maxRPM. With idle 1000 and max 6000 the knee is 5250, and at 5625 rpm half the torque is
    // left.
    if (accel <= 0 || engineRPM >= maxRPM) return 0;
    float knee = idleRPM + (maxRPM - idleRPM) * 0.85f;
    float shape = engineRPM <= knee ? 1.0f : (maxRPM - engineRPM) / std::max(1.0f, maxRPM - knee);
    return maxTorque * Mathf::Clamp01(accel) * Mathf::Clamp01(shape);
}

float GasEngine::TorqueAt(float engineRPM, float accel) const {
    // Governor: roadSpeed is in km/h and is written by VehicleRoot::FixedUpdate just before it
    // calls Step, so the cut uses the current speed.
    if (roadSpeed >= speed) return 0;
    return VehicleEngine::TorqueAt(engineRPM, accel);
}

// Advances engine speed, sound pitch and boost reserve by one physics step and returns the torque
// at the engine, before any gearing. A ratio of 0 means nothing is connected, and the result is
// then 0.
float VehicleEngine::Step(float wheelRPM, float ratio, float accel, float dt) {
    accel = Mathf::Clamp01(accel);
    if (ratio == 0) {
        // Neutral or shifting: the engine revs freely with the accelerator.
        float free = idleRPM + (maxRPM - idleRPM) * accel * 0.9f;
        // Full accelerator aims at 90% of the rev range, and the speed moves at twice the range
        // per second. With idle 1000 and max 6000 that is a target of 5500, approached at 10000
        // rpm per second.
        rpm = Mathf::MoveTowards(rpm, free, (maxRPM - idleRPM) * 2.0f * dt);
    } else {
        // In gear the wheels dictate the engine speed: 300 wheel rpm at a ratio of 10 gives 3000.
        // The absolute value covers the negative reverse ratio, and the lower clamp keeps the
        // engine at idle while the vehicle stands.
        rpm = std::clamp(std::fabs(wheelRPM * ratio), idleRPM, maxRPM);
    }
    targetPitch = minPitch + (maxPitch - minPitch) * Mathf::InverseLerp(idleRPM, maxRPM, rpm);
    float torque = ratio == 0 ? 0.0f : TorqueAt(rpm, accel);
    if (maximumBoost > 0) {
        float kmh = roadSpeed;
        // Boost needs the pedal at the floor, enough road speed (km/h turned into m/s) and torque
        // to add to, so a governed or rev-limited engine does not spend it. The reserve drains by
        // one second per second and refills at a tenth of that: 2 s of boost takes 20 s to
        // recover.
        if (accel >= 0.99f && kmh / 3.6f > boostMinSpeed && boost > 0 && torque > 0) {
            boost = std::max(0.0f, boost - dt);
            torque += boostTorque;
        } else {
            boost = std::min(maximumBoost, boost + dt * 0.1f);
        }
    }
    return torque;
}

float GearboxTransmission::CurrentRatio() const {
    return shiftTimer > 0 ? 0.0f : EngagedRatio();
}

// Forward gears start at index 2: gear 3 reads gearRatios[1], and a ratio of 2.0 with a finalDrive
// of 4 gives 8. Reverse is negative, which is what turns the drive force backwards. A gear beyond
// the table acts as neutral.
float GearboxTransmission::EngagedRatio() const {
    if (gear == 0) return -reverseRatio * finalDrive;
    if (gear == 1 || gear - 2 >= int(gearRatios.size())) return 0;
    return gearRatios[size_t(gear - 2)] * finalDrive;
}

void GearboxTransmission::ShiftUp() {
    if (gear >= forwardGears() + 1) return;
    ++gear;
    // Moving into neutral or first engages at once; only shifts between forward gears cost
    // shiftTime.
    shiftTimer = gear > 2 ? shiftTime : 0;
}

void GearboxTransmission::ShiftDown() {
    if (gear <= 0) return;
    --gear;
    // A downshift takes half as long as an upshift, and dropping to neutral or reverse takes no
    // time.
    shiftTimer = gear >= 2 ? shiftTime * 0.5f : 0;
}

void GearboxTransmission::SelectReverse() {
    gear = 0;
    shiftTimer = 0;
}

void GearboxTransmission::SelectForward() {
    // A vehicle already in a forward gear keeps it; only reverse and neutral go to first.
    if (gear < 2) {
        gear = 2;
        shiftTimer = 0;
    }
}

void GearboxTransmission::Step(float engineRPM, float wheelRPM, float accel, float dt) {
    // Counts down before the automatic check, because manual shifts use the same timer and would
    // otherwise stay without drive.
    if (shiftTimer > 0) shiftTimer = std::max(0.0f, shiftTimer - dt);
    if (!automaticShift || gear == 0) return;
    if (gear == 1) {
        if (accel > 0.05f) SelectForward();
        return;
    }
    // One shift has to finish before the next is considered, or the gearbox could run through
    // several gears in consecutive steps.
    if (shiftTimer > 0) return;
    if (engineRPM >= shiftUpRPM && gear < forwardGears() + 1 && accel > 0.05f) {
        ShiftUp();
    } else if (gear > 2) {
        // Down when the next lower gear would still be under the up-shift point.
        float lower = gearRatios[size_t(gear - 3)] * finalDrive;
        // The lower gear must land within the first fifth of the band between the shift points, so
        // that it does not shift straight back up. With shiftDownRPM 2000 and shiftUpRPM 5000 the
        // limit is 2600: from 1900 rpm, a gear 1.3 times shorter gives 2470 and is taken, one 1.5
        // times shorter gives 2850 and is not.
        if (std::fabs(wheelRPM) * lower < shiftDownRPM + (shiftUpRPM - shiftDownRPM) * 0.2f &&
            engineRPM < shiftDownRPM)
            ShiftDown();
    }
}

float ContinuousTransmission::CurrentRatio() const {
    return (reverse ? -reverseRatio : ratio) * finalDrive;
}

void ContinuousTransmission::Step(float, float wheelRPM, float, float dt) {
    if (reverse || !automaticShift) return;
    // Solves engine rpm = wheel rpm * ratio * finalDrive for the ratio that holds targetRPM. At
    // 500 wheel rpm, target 3000 and finalDrive 4, that is 1.5. The floor of 1 rpm avoids a
    // division by zero at a standstill, and the ratio then slides towards the result by at most 2
    // per second.
    float w = std::max(std::fabs(wheelRPM), 1.0f);
    float want = std::clamp(targetRPM / (w * finalDrive), minRatio, maxRatio);
    ratio = Mathf::MoveTowards(ratio, want, 2.0f * dt);
}

// ---- VehicleRoot ----------------------------------------------------------------------------

namespace {

class WorldRaycaster : public btVehicleRaycaster {
  public:
    PhysicsWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        RaycastHit hit;
        Vector3 f = FromBt(from), t = FromBt(to);
        if (!world->RayTest(f, t, LayerMask::Everything, false, chassis, &hit, nullptr))
            return nullptr;
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        float len = (t - f).magnitude();
        result.m_distFraction = len > 0 ? hit.distance / len : 0;
        return hit.collider;
    }
};

// The raycast vehicle pushes the chassis after it moved; the speed the game reads is the one
// the chassis moved with, taken before the push.
struct VehicleAction : btActionInterface {
    btRaycastVehicle* vehicle = nullptr;
    BodyRec* body = nullptr;
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        body->movedVelocity = body->body->getLinearVelocity();
        body->hasMovedVelocity = true;
        vehicle->updateAction(world, dt);
    }
    void debugDraw(btIDebugDraw*) override {}
};

// Bullet's side of one VehicleRoot, owned through the untyped vehicleHandle. The vehicle points at
// raycaster and the physics world points at action, both stored by value here, so a record must
// not be moved or copied once built. world and body are borrowed.
struct VehicleRec {
    PhysicsWorld* world = nullptr;
    BodyRec* body = nullptr;
    WorldRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    VehicleAction action;
    bool inWorld = false;
    ~VehicleRec() {
        // The world holds a bare pointer to action, so it has to be taken out before the members
        // are destroyed. inWorld tells whether it was ever added.
        if (inWorld && world && world->world()) world->world()->removeAction(&action);
    }
};

VehicleRec* RecOf(const VehicleRoot& v) {
    return static_cast<VehicleRec*>(v.vehicleHandle);
}

}  // namespace

Rigidbody* VehicleRoot::body() const {
    return body_.get();
}

std::vector<VehicleWheel*> VehicleRoot::wheels() const {
    std::vector<VehicleWheel*> out;
    // Destroyed wheels are left out, so a position in this list can differ from
    // VehicleWheel::index.
    for (auto& w : wheels_)
        if (w) out.push_back(w.get());
    return out;
}

void VehicleRoot::Awake() {
    body_ = GetComponent<Rigidbody>();
    engine_ = GetComponentInChildren<VehicleEngine>(true);
    transmission_ = GetComponentInChildren<VehicleTransmission>(true);
    // Handed to the body early because Build measures the wheel positions from rb->centerOfMass.
    if (Rigidbody* rb = body_.get()) rb->centerOfMass = centerOfMass;
}

void VehicleRoot::Start() {
    if (!input) {
        MobileInput* own = GetComponent<MobileInput>();
        if (GetComponent<FollowAI>()) {
            input = own ? own : gameObject().AddComponent<MobileInput>();
        } else if (GameObject* canvas = GameObject::Find("Canvas");
                   canvas && canvas->GetComponent<MobileInput>()) {
            input = canvas->GetComponent<MobileInput>();
        } else {
            input = own ? own : gameObject().AddComponent<MobileInput>();
        }
    }
}

void VehicleRoot::OnEnable() {
    built_ = false;
}
void VehicleRoot::OnDisable() {
    Release();
}
void VehicleRoot::OnDestroy() {
    Release();
}

// Deleting the record also takes its action out of the physics world. Calling this twice is
// harmless, since the handle is null after the first time.
void VehicleRoot::Release() {
    delete RecOf(*this);
    vehicleHandle = nullptr;
    built_ = false;
}

void VehicleRoot::Rebuild() {
    Release();
}

void VehicleRoot::Build() {
    Release();
    Rigidbody* rb = body_.get();
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!rb || !world || !rb->worldHandle) return;
    world->SyncIn();
    auto* b = static_cast<BodyRec*>(rb->worldHandle);
    if (!b->inWorld) return;
    auto* rec = new VehicleRec();
    rec->world = world;
    rec->body = b;
    rec->raycaster.world = world;
    rec->raycaster.chassis = b->body.get();
    btRaycastVehicle::btVehicleTuning tuning;
    rec->vehicle = std::make_unique<btRaycastVehicle>(tuning, b->body.get(), &rec->raycaster);
    rec->vehicle->setCoordinateSystem(0, 1, 2);
    rec->action.vehicle = rec->vehicle.get();
    rec->action.body = b;
    wheels_.clear();
    for (VehicleWheel* w : gameObject().GetComponentsInChildren<VehicleWheel>(true)) {
        Vector3 local = transform().InverseTransformPoint(w->transform().position());
        // Unscaled local position relative to the centre of mass.
        Vector3 s = transform().lossyScale();
        local = Vector3::Scale(local, s) - rb->centerOfMass;
        float rest = std::max(0.05f, w->suspensionDistance);
        btVector3 connection = ToBt(local + Vector3::up() * rest);
        tuning.m_suspensionStiffness = w->suspensionStiffness;
        tuning.m_suspensionCompression = w->suspensionCompression;
        tuning.m_suspensionDamping = w->suspensionDamping;
        tuning.m_maxSuspensionTravelCm = rest * 100.0f;
        tuning.m_frictionSlip = w->friction;
        tuning.m_maxSuspensionForce = std::max(1.0f, rb->mass) * 30.0f;
        btWheelInfo& info =
            rec->vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                   w->radius, tuning, w->steer);
        info.m_rollInfluence = w->rollInfluence;
        w->index = int(wheels_.size());
        wheels_.push_back(w);
    }
    if (wheels_.empty())
        Debug::LogWarning("VehicleRoot on " + gameObject().Path() + ": no VehicleWheel below it");
    vehicleHandle = rec;
    built_ = true;
}

void VehicleRoot::FixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!rb) return;
    if (!input) Start();
    auto* b = static_cast<BodyRec*>(rb->worldHandle);
    if (!built_ || !RecOf(*this) || RecOf(*this)->body != b) Build();
    VehicleRec* rec = RecOf(*this);
    if (!rec) return;
    const float dt = Time::fixedDeltaTime();
    btRaycastVehicle& v = *rec->vehicle;

    // The raycast vehicle only acts on a dynamic body.
    bool want = !rb->isKinematic && !b->kinematic && b->inWorld;
    if (want != rec->inWorld) {
        if (want)
            rec->world->world()->addAction(&rec->action);
        else
            rec->world->world()->removeAction(&rec->action);
        rec->inWorld = want;
    }

    MobileInput* in = input.get();
    float accel = in ? Mathf::Clamp01(in->accelerator) : 0.0f;
    float brake = in ? Mathf::Clamp01(in->brake) : 0.0f;
    float steer = in ? Mathf::Clamp(in->steering, -1.0f, 1.0f) : 0.0f;
    float hand = in ? Mathf::Clamp01(in->handbrake) : 0.0f;

    Vector3 fwd = transform().forward();
    speed = rb->velocity.magnitude();
    forwardSpeed = Vector3::Dot(rb->velocity, fwd);
    VehicleTransmission* tr = transmission_.get();
    VehicleEngine* en = engine_.get();

    // Pedals: with brake-as-reverse, the brake pedal backs the vehicle up once it is nearly
    // stopped, and then the accelerator brakes until the vehicle is nearly stopped again.
    bool inReverse = tr ? tr->InReverse() : reversing;
    if (brakeActsAsReverse && tr) {
        if (!inReverse && brake > 0.1f && accel < 0.1f && forwardSpeed < reverseSpeed) {
            tr->SelectReverse();
            inReverse = true;
        } else if (inReverse && accel > 0.1f && forwardSpeed > -reverseSpeed) {
            tr->SelectForward();
            inReverse = false;
        }
    }
    reversing = inReverse;
    float throttle = accel, brakeApplied = brake;
    if (brakeActsAsReverse && inReverse) {
        throttle = brake;
        brakeApplied = accel;
    }
    throttleInput = throttle;
    brakeInput = brakeApplied;
    steerInput = steer;

    // Engine and gearbox.
    float radius = 0.5f;
    int driven = 0;
    for (auto& w : wheels_)
        if (w && w->drive) {
            radius = w->radius;
            ++driven;
        }
    float wheelRPM = forwardSpeed / std::max(0.05f, radius) * kRpmPerRadS;
    float ratio = tr ? tr->CurrentRatio() : 0.0f;
    float torque = 0;
    if (en) {
        en->roadSpeed = std::fabs(forwardSpeed) * 3.6f;
        torque = en->Step(wheelRPM, tr ? tr->EngagedRatio() : 0.0f,
                          brakeApplied > 0.05f ? 0.0f : throttle, dt);
        if (ratio == 0) torque = 0;
        if (tr) tr->Step(en->rpm, wheelRPM, throttle, dt);
    }
    float efficiency = tr ? tr->efficiency : 1.0f;
    float driveForce =
        driven > 0 ? torque * ratio * efficiency / std::max(0.05f, radius) / float(driven) : 0.0f;

    // Steering, softer at speed.
    float atSpeed = Mathf::Lerp(1.0f, steerAtSpeed, speed / 25.0f);
    float target = steer * maxSteerAngle * atSpeed;

    for (auto& wr : wheels_) {
        VehicleWheel* w = wr.get();
        if (!w || w->index < 0 || w->index >= v.getNumWheels()) continue;
        int i = w->index;
        if (w->steer) {
            w->steerAngle = Mathf::MoveTowards(w->steerAngle, target, steerSpeed * dt);
            v.setSteeringValue(w->steerAngle * Mathf::Deg2Rad, i);
        }
        float force = w->drive ? driveForce : 0.0f;
        float brakeForce = brakeApplied * brakeTorque / std::max(0.05f, w->radius);
        if (w->handbrake && hand > 0)
            brakeForce = std::max(brakeForce, hand * handbrakeTorque / std::max(0.05f, w->radius));
        // Off the accelerator in gear the engine holds the vehicle back a little.
        if (w->drive && throttle < 0.05f && en && ratio != 0 && speed > 0.5f)
            brakeForce =
                std::max(brakeForce, en->engineBraking * en->maxTorque * std::fabs(ratio) /
                                         std::max(0.05f, w->radius) / float(std::max(driven, 1)));
        if (brakeForce > 0) force = 0;
        v.applyEngineForce(force, i);
        v.setBrake(brakeForce * dt, i);
    }

    // Rolling resistance, air drag and downforce on the body.
    if (want && speed > 0.05f) {
        Vector3 dir = rb->velocity / speed;
        float resist = airDrag * speed * speed + rollingResistance * rb->mass * 9.81f;
        resist = std::min(resist, rb->mass * speed / dt * 0.5f);
        rb->AddForce(dir * -resist);
        if (downforce > 0) rb->AddForce(-transform().up() * downforce * speed * speed);
    }
    // The springs push the chassis every step, so it must never be put to sleep (a sleeping
    // body would gather their pushes and leap when woken).
    if (want && b->body->getActivationState() != DISABLE_DEACTIVATION)
        b->body->forceActivationState(DISABLE_DEACTIVATION);
}

void VehicleRoot::LateUpdate() {
    VehicleRec* rec = RecOf(*this);
    if (!rec) return;
    btRaycastVehicle& v = *rec->vehicle;
    const float dt = std::max(1e-4f, Time::fixedDeltaTime());
    for (auto& wr : wheels_) {
        VehicleWheel* w = wr.get();
        if (!w || w->index < 0 || w->index >= v.getNumWheels()) continue;
        const btWheelInfo& info = v.getWheelInfo(w->index);
        w->isGrounded = info.m_raycastInfo.m_isInContact;
        float rest = info.getSuspensionRestLength();
        float len = info.m_raycastInfo.m_suspensionLength;
        w->compression = rest > 0 ? Mathf::Clamp01((rest - len) / rest * 0.5f + 0.5f) : 0.0f;
        w->rpm = float(info.m_deltaRotation) / dt * kRpmPerRadS;
        w->spin = std::fmod(float(info.m_rotation) * Mathf::Rad2Deg, 360.0f);
        GameObject* vis = w->visual.get();
        if (!vis && w->transform().childCount() > 0)
            vis = &w->transform().GetChild(0)->gameObject();
        if (vis) {
            vis->transform().SetLocalPosition({0, rest - len, 0});
            vis->transform().SetLocalRotation(Quaternion::AngleAxis(w->steerAngle, Vector3::up()) *
                                              Quaternion::AngleAxis(w->spin, Vector3::right()));
        }
    }
}

// ---- registration ---------------------------------------------------------------------------

CONVOY_COMPONENT(MobileInput) {
    t.field("accelerator", &MobileInput::accelerator, "0..1");
    t.field("brake", &MobileInput::brake, "0..1");
    t.field("steering", &MobileInput::steering, "-1 (left) .. 1 (right)");
    t.field("handbrake", &MobileInput::handbrake, "0..1");
    t.field("horn", &MobileInput::horn, "0..1: the horn sounds while it is above 0");
    t.field("steeringWheel", &MobileInput::steeringWheel, "on-screen steering wheel");
    t.field("tilt", &MobileInput::tilt, "tilt steering");
    t.field("buttons", &MobileInput::buttons, "left/right buttons");
    t.op("Reset", &MobileInput::Reset,
         "sets accelerator, brake, steering, handbrake and horn to 0");
    t.op("SetSteeringMode", &MobileInput::SetSteeringMode, "0 wheel, 1 tilt, 2 buttons");
}

CONVOY_COMPONENT(VehicleWheel) {
    t.field("radius", &VehicleWheel::radius, "m");
    t.field("steer", &VehicleWheel::steer, "turned by the steering");
    t.field("drive", &VehicleWheel::drive, "driven by the engine");
    t.field("handbrake", &VehicleWheel::handbrake, "held by the handbrake");
    t.field("suspensionDistance", &VehicleWheel::suspensionDistance, "spring travel, m");
    t.field("suspensionStiffness", &VehicleWheel::suspensionStiffness,
            "spring rate per kg of the vehicle");
    t.field("suspensionDamping", &VehicleWheel::suspensionDamping, "damping when extending");
    t.field("suspensionCompression", &VehicleWheel::suspensionCompression,
            "damping when compressing");
    t.field("friction", &VehicleWheel::friction, "tyre grip");
    t.field("rollInfluence", &VehicleWheel::rollInfluence,
            "0: side forces at the ground, 1: at the centre of mass");
    t.field("visual", &VehicleWheel::visual,
            "object turned and spun with the wheel (default: first child)");
    t.field("isGrounded", &VehicleWheel::isGrounded, "state: touching the ground");
    t.field("rpm", &VehicleWheel::rpm, "state");
    t.field("steerAngle", &VehicleWheel::steerAngle, "state, degrees");
}

CONVOY_COMPONENT(VehicleEngine) {
    t.field("maxTorque", &VehicleEngine::maxTorque, "N·m");
    t.field("idleRPM", &VehicleEngine::idleRPM, "engine speed at rest (rev/min)");
    t.field("maxRPM", &VehicleEngine::maxRPM, "rev limit");
    t.field("engineBraking", &VehicleEngine::engineBraking,
            "share of maxTorque holding back off throttle");
    t.field("minPitch", &VehicleEngine::minPitch, "sound pitch at idle");
    t.field("maxPitch", &VehicleEngine::maxPitch, "sound pitch at the rev limit");
    t.field("targetPitch", &VehicleEngine::targetPitch,
            "state: pitch for the current engine speed");
    t.field("rpm", &VehicleEngine::rpm, "state");
    t.field("boost", &VehicleEngine::boost, "boost reserve, s");
    t.field("maximumBoost", &VehicleEngine::maximumBoost, "boost capacity, s (0: no boost)");
    t.field("boostTorque", &VehicleEngine::boostTorque, "extra N·m while boosting");
    t.field("boostMinSpeed", &VehicleEngine::boostMinSpeed, "m/s");
}

CONVOY_COMPONENT(GasEngine) {
    t.base<VehicleEngine>();
    t.field("speed", &GasEngine::speed, "governed road speed, km/h: no drive above it");
}

CONVOY_COMPONENT(VehicleTransmission) {
    t.field("automaticShift", &VehicleTransmission::automaticShift, "shifts by itself");
    t.field("finalDrive", &VehicleTransmission::finalDrive, "axle ratio");
    t.field("efficiency", &VehicleTransmission::efficiency, "0..1");
}

CONVOY_COMPONENT(GearboxTransmission) {
    t.base<VehicleTransmission>();
    t.field("gearRatios", &GearboxTransmission::gearRatios, "forward gears, first first");
    t.field("reverseRatio", &GearboxTransmission::reverseRatio, "gear ratio in reverse");
    t.field("gear", &GearboxTransmission::gear, "0 reverse, 1 neutral, n forward gear n-1");
    t.field("shiftUpRPM", &GearboxTransmission::shiftUpRPM,
            "automatic: shifts up above this engine speed (rev/min)");
    t.field("shiftDownRPM", &GearboxTransmission::shiftDownRPM,
            "automatic: shifts down below this engine speed (rev/min)");
    t.field("shiftTime", &GearboxTransmission::shiftTime, "s without drive while shifting");
    t.op("ShiftUp", &GearboxTransmission::ShiftUp, "one gear up");
    t.op("ShiftDown", &GearboxTransmission::ShiftDown, "one gear down");
}

CONVOY_COMPONENT(ContinuousTransmission) {
    t.base<VehicleTransmission>();
    t.field("ratio", &ContinuousTransmission::ratio, "current ratio");
    t.field("minRatio", &ContinuousTransmission::minRatio, "lowest ratio (cruising)");
    t.field("maxRatio", &ContinuousTransmission::maxRatio, "highest ratio (starting off)");
    t.field("targetRPM", &ContinuousTransmission::targetRPM, "engine speed it holds");
    t.field("reverseRatio", &ContinuousTransmission::reverseRatio, "ratio in reverse");
}

CONVOY_COMPONENT(VehicleRoot) {
    t.field("input", &VehicleRoot::input,
            "driving input (default: \"Canvas\"'s MobileInput, else this object's)");
    t.field("maxSteerAngle", &VehicleRoot::maxSteerAngle, "degrees at full steering");
    t.field("steerSpeed", &VehicleRoot::steerSpeed, "degrees per second");
    t.field("steerAtSpeed", &VehicleRoot::steerAtSpeed, "share of the steering left at 25 m/s");
    t.field("brakeTorque", &VehicleRoot::brakeTorque, "N·m per wheel at full brake");
    t.field("handbrakeTorque", &VehicleRoot::handbrakeTorque, "N·m per handbrake wheel");
    t.field("rollingResistance", &VehicleRoot::rollingResistance, "share of the weight");
    t.field("airDrag", &VehicleRoot::airDrag, "N per (m/s)²");
    t.field("downforce", &VehicleRoot::downforce, "N per (m/s)²");
    t.field("centerOfMass", &VehicleRoot::centerOfMass, "local");
    t.field("brakeActsAsReverse", &VehicleRoot::brakeActsAsReverse,
            "brake when nearly stopped selects reverse");
    t.field("reverseSpeed", &VehicleRoot::reverseSpeed,
            "m/s under which the brake may select reverse");
    t.field("speed", &VehicleRoot::speed, "state: m/s");
    t.field("forwardSpeed", &VehicleRoot::forwardSpeed, "state: m/s along forward");
    t.field("brakeInput", &VehicleRoot::brakeInput, "state: brake applied, 0..1");
    t.field("throttleInput", &VehicleRoot::throttleInput, "state");
    t.field("steerInput", &VehicleRoot::steerInput, "state");
    t.field("reversing", &VehicleRoot::reversing, "state: in reverse");
}

}  // namespace convoy
