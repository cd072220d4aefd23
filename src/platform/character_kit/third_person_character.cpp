#include "platform/character_kit/third_person_character.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

CONVOY_COMPONENT(ThirdPersonCharacter) {
    t.field("walkSpeed", &ThirdPersonCharacter::walkSpeed,
            "walking speed, m/s (moved by its body or transform; an agent keeps its own speed)");
    t.field("runSpeed", &ThirdPersonCharacter::runSpeed, "running speed, m/s");
    t.field("turnSpeed", &ThirdPersonCharacter::turnSpeed,
            "how fast it turns to where it goes, degrees per second");
    t.field("knockSpeed", &ThirdPersonCharacter::knockSpeed,
            "a vehicle hitting it at this relative speed (m/s) or more knocks it over");
    t.field("getUpTime", &ThirdPersonCharacter::getUpTime,
            "seconds it lies after being knocked over (0: until GetUp)");
    t.op("GetUp", &ThirdPersonCharacter::GetUp, "a knocked-over character stands up again");
}

namespace {
float Yaw(const Quaternion& q) {
    Vector3 f = q * Vector3::forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

NavMeshAgent* ThirdPersonCharacter::Agent() const {
    NavMeshAgent* a = GetComponent<NavMeshAgent>();
    return a && a->enabled() ? a : nullptr;
}

void ThirdPersonCharacter::Move(const Vector3& direction, bool run) {
    Vector3 d(direction.x, 0, direction.z);
    if (d.sqrMagnitude() > 1.0f) d = d.normalized();
    move_ = d;
    run_ = run;
}

void ThirdPersonCharacter::FixedUpdate() {
    if (knockedOver_) {
        if (getUpTime > 0 && (downFor_ += Time::fixedDeltaTime()) >= getUpTime) GetUp();
        return;
    }
    if (Agent()) return;  // the agent walks it
    const float dt = Time::fixedDeltaTime();
    Transform& t = transform();
    if (move_.sqrMagnitude() > 1e-4f) {
        const Quaternion want = Quaternion::LookRotation(move_.normalized());
        t.SetRotation(Quaternion::RotateTowards(t.rotation(), want, turnSpeed * dt));
    }
    // Forward along its heading, so that a sharp turn slows it first.
    Vector3 fwd = t.forward();
    fwd.y = 0;
    fwd = fwd.normalized();
    const float along = std::max(0.0f, Vector3::Dot(fwd, move_));
    const Vector3 v = fwd * (along * (run_ ? runSpeed : walkSpeed));
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (rb && rb->enabled() && !rb->isKinematic) {
        rb->velocity = Vector3(v.x, rb->velocity.y, v.z);
    } else if (rb && rb->enabled()) {
        rb->MovePosition(t.position() + v * dt);
    } else {
        t.SetPosition(t.position() + v * dt);
    }
}

void ThirdPersonCharacter::Update() {
    // What it shows comes from how it really moves, whoever moves it.
    const float dt = Time::deltaTime();
    const Vector3 p = transform().position();
    const float yaw = Yaw(transform().rotation());
    float speed = 0, turning = 0;
    if (hasLast_ && dt > 0 && !knockedOver_) {
        Vector3 d = p - lastPosition_;
        d.y = 0;
        speed = d.magnitude() / dt;
        turning = Mathf::DeltaAngle(lastYaw_, yaw) / dt;
    }
    lastPosition_ = p;
    lastYaw_ = yaw;
    hasLast_ = true;
    // Walking pace reads 0.5, running pace 1.
    float forward = speed <= walkSpeed || runSpeed <= walkSpeed
                        ? 0.5f * speed / std::max(0.01f, walkSpeed)
                        : 0.5f + 0.5f * (speed - walkSpeed) / (runSpeed - walkSpeed);
    forward_ = Mathf::Clamp01(forward);
    turn_ = Mathf::Clamp(turning / std::max(1.0f, turnSpeed), -1.0f, 1.0f);
    Show(forward_, turn_);
}

void ThirdPersonCharacter::Show(float forward, float turn) {
    Animator* a = animator_.get();
    if (!a) animator_ = a = GetComponent<Animator>();
    if (!a) return;
    if (std::fabs(forward - shownForward_) >= 0.1f || (forward == 0 && shownForward_ != 0)) {
        if (a->HasParameter("Forward")) a->SetFloat("Forward", forward);
        shownForward_ = forward;
    }
    if (std::fabs(turn - shownTurn_) >= 0.1f || (turn == 0 && shownTurn_ != 0)) {
        if (a->HasParameter("Turn")) a->SetFloat("Turn", turn);
        shownTurn_ = turn;
    }
}

void ThirdPersonCharacter::OnCollisionEnter(const Collision& c) {
    HitBy(c.rigidbody, c.relativeVelocity);
}

void ThirdPersonCharacter::OnTriggerEnter(Collider& other) {
    // A vehicle's own trigger volumes (sensors reaching ahead of it) hit no one.
    if (other.isTrigger) return;
    Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    Vector3 mine;
    if (Rigidbody* own = GetComponent<Rigidbody>()) mine = own->velocity;
    HitBy(body, mine - body->velocity);
}

void ThirdPersonCharacter::HitBy(Rigidbody* body, const Vector3& relativeVelocity) {
    if (knockedOver_ || !body || !body->GetComponent<VehicleRoot>()) return;
    Vector3 flat(relativeVelocity.x, 0, relativeVelocity.z);
    if (flat.magnitude() < knockSpeed) return;
    // Seen from here the vehicle comes at us: the push is along its way.
    KnockOver(-flat);
}

void ThirdPersonCharacter::KnockOver(const Vector3& push) {
    if (knockedOver_) return;
    knockedOver_ = true;
    downFor_ = 0;
    standing_ = transform().rotation();
    move_ = Vector3::zero();
    Vector3 dir(push.x, 0, push.z);
    if (dir.sqrMagnitude() < 1e-6f) dir = -transform().forward();
    dir = dir.normalized();
    // Flat on the ground, head away from the vehicle: a quarter turn about the axis across it.
    const Vector3 across = Vector3::Cross(Vector3::up(), dir);
    transform().SetRotation(Quaternion::AngleAxis(90.0f, across) * transform().rotation());
    if (NavMeshAgent* a = Agent()) {
        agentWasStopped_ = a->isStopped;
        a->isStopped = true;
        a->velocity = Vector3::zero();  // down where it was hit, not braking to a halt
    }
    if (Rigidbody* rb = GetComponent<Rigidbody>(); rb && !rb->isKinematic)
        rb->velocity = Vector3::zero();
    if (Animator* a = GetComponent<Animator>(); a && a->HasParameter("KnockedOver"))
        a->SetTrigger("KnockedOver");
    Show(0, 0);
}

void ThirdPersonCharacter::GetUp() {
    if (!knockedOver_) return;
    knockedOver_ = false;
    transform().SetRotation(standing_);
    if (NavMeshAgent* a = Agent()) a->isStopped = agentWasStopped_;
    hasLast_ = false;
}

void ThirdPersonCharacter::OnDisable() {
    // A character switched off and on again (a pooled one) comes back standing.
    GetUp();
    move_ = Vector3::zero();
}

}  // namespace convoy
