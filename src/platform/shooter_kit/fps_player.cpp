#include "platform/shooter_kit/fps_player.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/shooter_kit/hud.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

CONVOY_COMPONENT(FPSPlayer) {
    t.field("walkSpeed", &FPSPlayer::walkSpeed, "walking speed, m/s");
    t.field("runSpeed", &FPSPlayer::runSpeed, "running speed, m/s (run held, going forward)");
    t.field("crouchSpeed", &FPSPlayer::crouchSpeed, "speed while crouched, m/s");
    t.field("acceleration", &FPSPlayer::acceleration,
            "how fast it reaches the speed asked for on the ground, m/s²");
    t.field("airControl", &FPSPlayer::airControl,
            "share of the acceleration left in the air (0: none, 1: as on the ground)");
    t.field("jumpHeight", &FPSPlayer::jumpHeight, "height of a jump, m");
    t.field("gravity", &FPSPlayer::gravity, "downward acceleration, m/s²");
    t.field("standingHeight", &FPSPlayer::standingHeight, "capsule height standing, m");
    t.field("crouchingHeight", &FPSPlayer::crouchingHeight, "capsule height crouched, m");
    t.field("radius", &FPSPlayer::radius, "capsule radius, m");
    t.field("eyeBelowTop", &FPSPlayer::eyeBelowTop, "the eyes this far below the capsule's top");
    t.field("lookSensitivity", &FPSPlayer::lookSensitivity,
            "scale of every look input (mouse, pad, look pad)");
    t.field("stickSpeed", &FPSPlayer::stickSpeed, "turning speed of a full stick, degrees/s");
    t.field("maxPitch", &FPSPlayer::maxPitch, "how far up or down the view turns, degrees");
    t.field("invertY", &FPSPlayer::invertY, "looking up and down is reversed");
    t.field("hitPoints", &FPSPlayer::hitPoints, "health left; 0 is death");
    t.field("maxHitPoints", &FPSPlayer::maxHitPoints, "health when full (healing stops there)");
    t.field("fallDamageSpeed", &FPSPlayer::fallDamageSpeed,
            "landing faster than this (m/s) hurts, 10 points per m/s beyond");
    t.field("useDistance", &FPSPlayer::useDistance, "reach of the use ray, m");
    t.field("slowMotionScale", &FPSPlayer::slowMotionScale, "time scale of the slow motion");
    t.field("strideLength", &FPSPlayer::strideLength, "metres walked per footstep sound");
    t.field("hurtSound", &FPSPlayer::hurtSound, "played on damage");
    t.field("deathSound", &FPSPlayer::deathSound, "played on death");
    t.field("landSound", &FPSPlayer::landSound, "played on a hard landing");
    t.field("footstepSounds", &FPSPlayer::footstepSounds, "footsteps, played in turn");
    t.field("hudTemplate", &FPSPlayer::hudTemplate,
            "template of the health display (a HealthText piece), copied as "
            "\"<name>(Clone)\" at start");
    t.field("onDied", &FPSPlayer::onDied, "runs once when the player dies");
    t.field("onInteractableSeen", &FPSPlayer::onInteractableSeen,
            "runs when the view comes to rest on an object that can be used");
    t.field("onInteractableLost", &FPSPlayer::onInteractableLost,
            "runs when the view leaves the object that can be used");
    t.field("dead", &FPSPlayer::dead, "read-out: the player is dead");
    t.field("grounded", &FPSPlayer::grounded, "read-out: standing on something");
    t.field("crouched", &FPSPlayer::crouched, "read-out: crouching (or not yet stood up)");
    t.field("running", &FPSPlayer::running, "read-out: running");
    t.field("pitch", &FPSPlayer::pitch, "the view's angle above the horizon, degrees");
    t.field("velocity", &FPSPlayer::velocity, "read-out: the capsule's velocity, m/s");
    t.op("SlowMotion", &FPSPlayer::SlowMotion,
         "slows the game to slowMotionScale for the given seconds of real time, then gives the "
         "time scale back (unless something else changed it meanwhile)");
    t.op("Damage", &FPSPlayer::Damage,
         "takes that many hit points (a red flash and a hurt sound; death at 0)");
    t.op("Heal", &FPSPlayer::Heal,
         "gives back that many hit points, up to maxHitPoints (not to the dead)");
    t.op("Kill", &FPSPlayer::Kill, "takes every hit point: the player dies");
    t.op("LookAtObject", &FPSPlayer::LookAtObject,
         "turns the view at once to look at that object's position (a cut-scene's, a script's)");
}

namespace {
// A shot of ours lands on everything but the player's own layer.
int PlayerLayerBit() {
    int l = LayerMask::NameToLayer("Player");
    return l >= 0 ? 1 << l : 0;
}
}  // namespace

namespace {
// The players that are enabled on active objects, in the order they came: what Active() reads
// every frame without a walk over the scene.
std::vector<FPSPlayer*>& Enabled() {
    static std::vector<FPSPlayer*> players;
    return players;
}
}  // namespace

FPSPlayer* FPSPlayer::Active() {
    for (FPSPlayer* p : Enabled())
        if (p->isActiveAndEnabled()) return p;
    return nullptr;
}

namespace {

// A panel is up that waits for a press: an open panel (one with a tween) holding a button a
// player can press now, such as an opening's OK, the pause panel or an end panel.
bool PanelAsksForAPress() {
    for (Button* b : FindObjectsOfType<Button>()) {
        if (!b->IsClickable()) continue;
        for (const Transform* t = b->transform().parent(); t; t = t->parent())
            if (auto* tween = t->gameObject().GetComponent<UITween>(); tween && tween->isOpen())
                return true;
    }
    return false;
}

}  // namespace

bool FPSPlayer::WantsMouseLook() {
    FPSPlayer* p = Active();
    return p && !p->dead && Time::timeScale() > 0 && !PanelAsksForAPress();
}

void FPSPlayer::LookAtObject(GameObject* target) {
    if (!target || dead) return;
    const Vector3 d = target->transform().position() - EyePosition();
    if (d.sqrMagnitude() < 1e-8f) return;
    yaw_ = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    pitch =
        Mathf::Clamp(std::atan2(d.y, std::hypot(d.x, d.z)) * Mathf::Rad2Deg, -maxPitch, maxPitch);
    recoil_ = {};
    transform().SetRotation(Quaternion::Euler(0, yaw_, 0));
}

void FPSPlayer::Awake() {
    input_ = GetComponent<FPSInput>();
    if (!input_) input_ = gameObject().AddComponent<FPSInput>();
    capsule_ = GetComponent<CapsuleCollider>();
    if (!capsule_) capsule_ = gameObject().AddComponent<CapsuleCollider>();
    auto* body = GetComponent<Rigidbody>();
    if (!body) body = gameObject().AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    audio_ = GetComponent<AudioSource>();
    if (!audio_) {
        audio_ = gameObject().AddComponent<AudioSource>();
        audio_->playOnAwake = false;
    }
    yaw_ = transform().eulerAngles().y;
    transform().SetRotation(Quaternion::Euler(0, yaw_, 0));
    height_ = standingHeight;
    eyeHeight_ = height_ - eyeBelowTop;
    motor_.radius = radius;
    motor_.height = height_;
    feet_ = prevFeet_ = transform().position();
    placed_ = true;
    FitCollider();
}

void FPSPlayer::Start() {
    if (GameObject* t = hudTemplate.get()) {
        hud_ = InstantiateHudPiece(t);
        if (GameObject* h = hud_.get()) {
            if (auto* ht = h->GetComponent<HealthText>()) ht->Set(hitPoints, maxHitPoints, 0);
            h->SetActive(isActiveAndEnabled());
        }
    }
}

void FPSPlayer::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
    if (GameObject* h = hud_.get()) h->SetActive(true);
}

void FPSPlayer::OnDisable() {
    Enabled().erase(std::remove(Enabled().begin(), Enabled().end(), this), Enabled().end());
    if (GameObject* h = hud_.get()) h->SetActive(false);
    // Going away for good (or with its object) ends the slow motion's routine: give time back.
    if (slowUntil_ > 0 && (!gameObject().activeInHierarchy() || gameObject().destroyed())) {
        if (Time::timeScale() == slowMotionScale) Time::SetTimeScale(1.0f);
        slowUntil_ = 0;
    }
    if (looking_) {
        looking_.Reset();
        onInteractableLost.Invoke();
    }
}

void FPSPlayer::OnDestroy() {
    if (GameObject* h = hud_.get()) Destroy(h);
}

void FPSPlayer::FitCollider() {
    motor_.radius = radius;
    motor_.height = height_;
    if (!capsule_) return;
    capsule_->radius = radius;
    capsule_->height = height_;
    capsule_->direction = 1;
    capsule_->center = Vector3(0, height_ * 0.5f, 0);
}

Vector3 FPSPlayer::SmoothFeet() const {
    Engine* e = Engine::CurrentOrNull();
    float fdt = Time::fixedDeltaTime();
    float a = e && fdt > 0 ? Mathf::Clamp01(float(e->fixedAccumulator().seconds()) / fdt) : 1.0f;
    return Vector3::Lerp(prevFeet_, feet_, a);
}

Vector3 FPSPlayer::EyePosition() const {
    return SmoothFeet() + Vector3::up() * eyeHeight_;
}

Quaternion FPSPlayer::ViewRotation() const {
    return Quaternion::Euler(-(pitch + recoil_.y), yaw_ + recoil_.x, 0);
}

void FPSPlayer::AddRecoil(float up, float side) {
    recoil_.y += up;
    recoil_.x += side;
}

void FPSPlayer::AddImpulse(const Vector3& v) {
    velocity += v;
    if (v.y > 0.5f) grounded = false;
}

float FPSPlayer::MoveAmount() const {
    if (!grounded) return 0;
    Vector3 flat{velocity.x, 0, velocity.z};
    return Mathf::Clamp01(flat.magnitude() / std::max(0.1f, runSpeed));
}

void FPSPlayer::Play(const std::string& clip, float volume) {
    if (audio_ && !clip.empty()) audio_->PlayOneShot(AudioClip::Load(clip), volume);
}

void FPSPlayer::Look(float dt) {
    if (!input_) return;
    Vector2 d = input_->look;
    input_->look = {};
    d.x += input_->lookRate.x * stickSpeed * dt;
    d.y += input_->lookRate.y * stickSpeed * dt;
    if (dead || Time::timeScale() == 0) return;
    d = d * lookSensitivity;
    yaw_ = std::fmod(yaw_ + d.x, 360.0f);
    pitch = Mathf::Clamp(pitch + (invertY ? -d.y : d.y), -maxPitch, maxPitch);
    transform().SetRotation(Quaternion::Euler(0, yaw_, 0));
}

void FPSPlayer::Update() {
    const float dt = Time::deltaTime();
    Look(dt);
    // The kick of the recoil wears off; what the player pulled against it stays pulled.
    const float keep = std::exp(-9.0f * dt);
    recoil_ = recoil_ * keep;
    if (input_ && input_->jump) {
        jumpQueued_ = !dead;
        input_->jump = false;
    }
    flash_ = std::max(0.0f, flash_ - dt * 2.0f);
    landing_ = std::max(0.0f, landing_ - dt * 3.0f);
    UseRay();
    if (GameObject* h = hud_.get())
        if (auto* ht = h->GetComponent<HealthText>()) ht->Set(hitPoints, maxHitPoints, flash_);
}

void FPSPlayer::UseRay() {
    GameObject* found = nullptr;
    if (!dead) {
        RaycastHit hit;
        Vector3 eye = feet_ + Vector3::up() * eyeHeight_;
        Vector3 dir = ViewRotation() * Vector3::forward();
        if (RaycastSkipping(eye, dir, useDistance, &gameObject(), &hit, ~PlayerLayerBit(), true))
            for (Transform* t = hit.transform; t && !found; t = t->parent())
                for (auto& c : t->gameObject().components())
                    if (c->typeInfo() && c->typeInfo()->Op("PickUpItem")) {
                        found = &t->gameObject();
                        break;
                    }
    }
    if (looking_.get() != found) {
        const bool had = bool(looking_);
        looking_ = found;
        if (had) onInteractableLost.Invoke();
        if (found) onInteractableSeen.Invoke();
    }
    if (input_ && input_->use) {
        input_->use = false;
        if (GameObject* target = looking_.get()) {
            // Every component there that can be picked up hears it, as a message would.
            std::vector<Component*> takers;
            for (auto& c : target->components())
                if (c->typeInfo() && c->typeInfo()->Op("PickUpItem")) takers.push_back(c.get());
            for (Component* c : takers) {
                std::string error;
                if (!Registry::Call(*c, "PickUpItem", {}, &error)) Debug::LogWarning(error);
            }
        }
    }
}

void FPSPlayer::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    // Moved by hand (a fall guard, a script, a level's start point): start from there, at rest.
    const Vector3 here = transform().position();
    if ((here - feet_).sqrMagnitude() > 1e-8f) {
        feet_ = prevFeet_ = here;
        velocity = Vector3::zero();
    }
    prevFeet_ = feet_;

    Vector2 move = input_ && !dead ? input_->move : Vector2{};
    const float m = move.magnitude();
    if (m > 1) move = move * (1.0f / m);
    const bool wantCrouch = input_ && input_->crouch && !dead;
    const bool aimingOrFiring = input_ && (input_->fire || input_->zoom);

    // Crouch at once; stand up only where there is room above.
    float targetHeight = wantCrouch || dead ? crouchingHeight : standingHeight;
    if (targetHeight > height_ && !motor_.Fits(feet_, targetHeight, capsule_))
        targetHeight = height_;
    height_ = Mathf::MoveTowards(height_, targetHeight, dt * 6.0f);
    crouched = height_ < standingHeight - 0.05f;
    FitCollider();

    running = !dead && input_ && input_->run && move.y > 0.3f && !crouched && !aimingOrFiring;
    const float speed = crouched ? crouchSpeed : (running ? runSpeed : walkSpeed);
    const Quaternion heading = Quaternion::Euler(0, yaw_, 0);
    Vector3 wish = heading * Vector3(move.x, 0, move.y) * speed;
    Vector3 flat{velocity.x, 0, velocity.z};
    // In the air without input the player keeps going (no drag), as a jump should.
    if (grounded || m >= 0.01f)
        flat = Vector3::MoveTowards(flat, wish,
                                    (grounded ? acceleration : acceleration * airControl) * dt);
    velocity.x = flat.x;
    velocity.z = flat.z;

    velocity.y -= gravity * dt;
    jumped_ = false;
    if (jumpQueued_ && grounded && !crouched) {
        velocity.y = std::sqrt(2.0f * gravity * std::max(0.0f, jumpHeight));
        jumped_ = true;
    }
    jumpQueued_ = false;

    const bool wasGrounded = grounded;
    const float fallSpeed = -velocity.y;
    const Vector3 before = feet_;
    MotorResult r = motor_.Move(feet_, velocity, dt, wasGrounded && !jumped_, capsule_);
    grounded = r.grounded;
    if (grounded && !wasGrounded) {
        airTime_ = 0;
        if (fallSpeed > 3.0f) {
            landing_ = std::min(1.0f, fallSpeed / 12.0f);
            Play(landSound, std::min(1.0f, fallSpeed / 10.0f));
        }
        if (fallSpeed > fallDamageSpeed) {
            DamageInfo info;
            info.amount = (fallSpeed - fallDamageSpeed) * 10.0f;
            info.kind = DamageKind::Fall;
            info.point = feet_;
            info.direction = Vector3::down();
            TakeDamage(info);
        }
    } else if (!grounded) {
        airTime_ += dt;
    }
    if (grounded) {
        Vector3 d = feet_ - before;
        d.y = 0;
        Footsteps(d.magnitude());
    }
    eyeHeight_ = height_ - eyeBelowTop;
    transform().SetPosition(feet_);
}

void FPSPlayer::Footsteps(float distance) {
    stride_ += distance / std::max(0.1f, strideLength);
    stepDistance_ += distance;
    const float every = strideLength * (running ? 1.25f : 1.0f);
    if (stepDistance_ >= every) {
        stepDistance_ -= every;
        if (!footstepSounds.empty()) {
            Play(footstepSounds[size_t(nextStep_) % footstepSounds.size()],
                 crouched ? 0.25f : (running ? 0.8f : 0.5f));
            nextStep_++;
        }
    }
}

void FPSPlayer::TakeDamage(const DamageInfo& info) {
    if (dead || info.amount <= 0) return;
    hitPoints = std::max(0.0f, hitPoints - info.amount);
    flash_ = std::min(1.0f, flash_ + 0.35f + info.amount / 40.0f);
    if (hitPoints <= 0) {
        Die();
        return;
    }
    Play(hurtSound, 0.8f);
}

void FPSPlayer::Damage(float amount) {
    DamageInfo info;
    info.amount = amount;
    info.point = feet_;
    TakeDamage(info);
}

void FPSPlayer::Heal(float amount) {
    if (dead || amount <= 0) return;
    hitPoints = std::min(maxHitPoints, hitPoints + amount);
}

void FPSPlayer::Kill() {
    Damage(hitPoints + 1);
}

void FPSPlayer::Die() {
    if (dead) return;
    dead = true;
    hitPoints = 0;
    running = false;
    if (input_) input_->Clear();
    Play(deathSound);
    onDied.Invoke();
}

void FPSPlayer::SlowMotion(float seconds) {
    if (seconds <= 0) return;
    const bool running = slowUntil_ > 0;
    slowUntil_ = std::max(slowUntil_, Time::realtimeSinceStartup() + seconds);
    if (!running) StartCoroutine(SlowMotionRoutine(seconds), "SlowMotion");
}

Routine FPSPlayer::SlowMotionRoutine(float) {
    // A paused game stays paused: the slow motion only ever slows a running one.
    if (Time::timeScale() <= 0) {
        slowUntil_ = 0;
        co_return;
    }
    const float before = Time::timeScale();
    Time::SetTimeScale(slowMotionScale);
    while (Time::realtimeSinceStartup() < slowUntil_)
        co_await WaitRealtime(slowUntil_ - Time::realtimeSinceStartup());
    // Someone else changed the scale meanwhile (a pause, a failure panel): theirs stands.
    if (Time::timeScale() == slowMotionScale)
        Time::SetTimeScale(before == slowMotionScale ? 1 : before);
    slowUntil_ = 0;
}

}  // namespace convoy
