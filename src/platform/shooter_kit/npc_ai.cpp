#include "platform/shooter_kit/npc_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/npc_registry.h"
#include "platform/shooter_kit/npc_spawner.h"
#include "platform/shooter_kit/weapon_effects.h"

namespace convoy {

CONVOY_COMPONENT(NPCAI) {
    t.field("playerObj", &NPCAI::playerObj,
            "what it hunts and shoots (empty: the registry's target, else the on-foot player)");
    t.field("hitPoints", &NPCAI::hitPoints, "health left; 0 is death");
    t.field("walkSpeed", &NPCAI::walkSpeed, "speed on patrol, m/s");
    t.field("runSpeed", &NPCAI::runSpeed, "speed when hunting or running for cover, m/s");
    t.field("sightRange", &NPCAI::sightRange, "how far it sees, m");
    t.field("fieldOfView", &NPCAI::fieldOfView,
            "width of the cone it sees in while unaware, degrees");
    t.field("hearingRange", &NPCAI::hearingRange, "how far it hears shots at most, m");
    t.field("eyeHeight", &NPCAI::eyeHeight, "its eyes above its feet, m");
    t.field("attackRange", &NPCAI::attackRange, "it opens fire within this distance, m");
    t.field("shotInterval", &NPCAI::shotInterval, "time between the shots of a burst, s");
    t.field("burstLength", &NPCAI::burstLength, "shots a burst");
    t.field("burstPause", &NPCAI::burstPause, "pause between bursts, s (varies a little)");
    t.field("shotDamage", &NPCAI::shotDamage, "damage of a shot that strikes");
    t.field("accuracy", &NPCAI::accuracy,
            "spread of its shots, degrees (the cone's half-angle; wider at a moving target)");
    t.field("reactionTime", &NPCAI::reactionTime,
            "seconds from first seeing the target to the first shot");
    t.field("patrolPoints", &NPCAI::patrolPoints, "points walked in turn on patrol");
    t.field("wanderRadius", &NPCAI::wanderRadius,
            "without patrol points: how far from its start it wanders, m");
    t.field("patrolPause", &NPCAI::patrolPause, "pause at each patrol point, s");
    t.field("coverChance", &NPCAI::coverChance,
            "chance of running for cover when hit or after a burst, 0..1");
    t.field("coverSearchRadius", &NPCAI::coverSearchRadius, "how far it looks for cover, m");
    t.field("coverTime", &NPCAI::coverTime, "seconds it stays in cover");
    t.field("huntPlayer", &NPCAI::huntPlayer, "always knows where its target is and hunts it");
    t.field("bodyLifetime", &NPCAI::bodyLifetime, "seconds the body lies before it is removed");
    t.field("dropOnDeath", &NPCAI::dropOnDeath,
            "template copied where he falls (an ammunition box); none: he leaves nothing");
    t.field("dropChance", &NPCAI::dropChance, "chance (0..1) that he leaves dropOnDeath");
    t.field("shotLayers", &NPCAI::shotLayers,
            "layers its shots and eyes stop at (enemies never block them)");
    t.field("shotSound", &NPCAI::shotSound, "sound of its shots");
    t.field("hurtSound", &NPCAI::hurtSound, "sound when hit");
    t.field("deathSound", &NPCAI::deathSound, "sound when it dies");
    t.field("muzzle", &NPCAI::muzzle,
            "where its shots leave; its child \"MuzzleFlash\" flashes (default: the child "
            "\"Muzzle\")");
    t.field("body", &NPCAI::body, "the model that falls over on death (default: its own object)");
    t.field("onStartAttack", &NPCAI::onStartAttack, "runs once, when it first opens fire");
    t.field("onDied", &NPCAI::onDied, "runs when it dies");
    t.field("state", &NPCAI::state, "read-out: Patrol, Investigate, Hunt, Attack, Cover or Dead");
    t.field("dead", &NPCAI::dead, "read-out: it is dead");
    t.op("StartHunting", &NPCAI::StartHunting, "hunts its target from now on, knowing where it is");
    t.op("SetPlayerObject", &NPCAI::SetPlayerObject, "makes that object its target");
    t.op("Damage", &NPCAI::Damage, "takes that many hit points (death at 0)");
}

namespace {

int Bit(const char* name) {
    int l = LayerMask::NameToLayer(name);
    return l >= 0 ? 1 << l : 0;
}

// What eyes and shots see through: other enemies, triggers, what ignores rays.
int SeeThrough() {
    return Bit("Enemy") | Bit("Ignore Raycast") | Bit("Trigger") | Bit("UI") | Bit("Weapons");
}

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool Within(const Transform* t, const GameObject* root) {
    return t && root && t->IsChildOf(root->transform());
}

Vector3 InCone(float degrees) {
    if (degrees <= 0) return Vector3::forward();
    float off = degrees * std::sqrt(Random::value());
    float around = Random::Range(0.0f, 360.0f);
    return Quaternion::AngleAxis(around, Vector3::forward()) *
           (Quaternion::AngleAxis(off, Vector3::up()) * Vector3::forward());
}

constexpr float kThinkEvery = 0.2f;
constexpr float kArrived = 1.0f;

}  // namespace

void NPCAI::Awake() {
    agent_ = GetComponent<NavMeshAgent>();
    if (!agent_) agent_ = gameObject().AddComponent<NavMeshAgent>();
    if (!muzzle)
        if (Transform* m = transform().Find("Muzzle")) muzzle = &m->gameObject();
    if (GameObject* m = muzzle.get())
        if (Transform* f = m->transform().Find("MuzzleFlash"))
            ShowRenderers(&f->gameObject(), false);
    if (!GetComponent<AudioSource>()) {
        auto* a = gameObject().AddComponent<AudioSource>();
        a->playOnAwake = false;
        a->spatialBlend = 1.0f;
        a->minDistance = 20.0f;
        a->volume = 0.75f;
    }
    home_ = transform().position();
}

void NPCAI::OnEnable() {
    NPCRegistry::Add(this);
}

void NPCAI::OnDisable() {
    NPCRegistry::Remove(this);
}

void NPCAI::Start() {
    if (!playerObj) playerObj = NPCRegistry::DefaultTarget();
    // Spread the enemies' looks over the frames.
    nextThink_ = Time::time() + Random::Range(0.0f, kThinkEvery);
    home_ = transform().position();
    if (!dead) Enter(huntPlayer ? NPCState::Hunt : NPCState::Patrol);
    if (GameObject* t = playerObj.get(); t && huntPlayer) lastKnown_ = t->transform().position();
}

NPCSpawner* NPCAI::spawner() const {
    return spawner_.get();
}

void NPCAI::SetSpawner(NPCSpawner* s) {
    spawner_ = s;
}

void NPCAI::SetPlayerObject(GameObject* target) {
    playerObj = target;
    sees_ = false;
    if (target) lastKnown_ = target->transform().position();
    if (!dead && state == NPCState::Attack) Enter(NPCState::Hunt);
}

void NPCAI::StartHunting() {
    huntPlayer = true;
    if (dead) return;
    if (GameObject* t = playerObj.get()) lastKnown_ = t->transform().position();
    if (state != NPCState::Attack && state != NPCState::Cover) Enter(NPCState::Hunt);
}

Vector3 NPCAI::TargetPoint() const {
    GameObject* t = playerObj.get();
    if (!t) return transform().position() + transform().forward() * 10.0f;
    if (auto* p = t->GetComponent<FPSPlayer>())
        return t->transform().position() + Vector3::up() * (p->EyeHeight() * 0.72f);
    if (auto* c = t->GetComponentInChildren<Collider>()) return c->bounds().center;
    return t->transform().position() + Vector3::up();
}

void NPCAI::Enter(NPCState s) {
    const float now = Time::time();
    if (s == NPCState::Attack && state != NPCState::Attack) {
        burstLeft_ = burstLength;
        nextShot_ = std::max(nextShot_, now + 0.15f);
    }
    state = s;
    stateSince_ = now;
    if (!agent_) return;
    if (s == NPCState::Attack || s == NPCState::Dead) {
        agent_->isStopped = true;
        agent_->updateRotation = false;
    } else {
        agent_->isStopped = false;
        agent_->updateRotation = true;
    }
    lastGoal_ = Vector3(1e9f, 0, 0);
}

void NPCAI::Go(const Vector3& to, float speed) {
    if (!agent_ || !agent_->isActiveAndEnabled()) return;
    agent_->speed = speed;
    agent_->isStopped = false;
    agent_->updateRotation = true;
    const float now = Time::time();
    // Paths are planned again only when the goal has moved, and not more than twice a second.
    if ((to - lastGoal_).sqrMagnitude() > 0.75f * 0.75f && now - lastGoalAt_ > 0.5f) {
        agent_->SetDestination(to);
        lastGoal_ = to;
        lastGoalAt_ = now;
    }
}

void NPCAI::Face(const Vector3& point, float dt) {
    Vector3 d = point - transform().position();
    d.y = 0;
    if (d.sqrMagnitude() < 1e-6f) return;
    Quaternion want = Quaternion::LookRotation(d);
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), want, 300.0f * dt));
}

bool NPCAI::LookForTarget() {
    GameObject* t = playerObj.get();
    if (!t || !t->activeInHierarchy()) return false;
    if (auto* p = t->GetComponent<FPSPlayer>(); p && p->dead) return false;
    const Vector3 eye = transform().position() + Vector3::up() * eyeHeight;
    const Vector3 aim = TargetPoint();
    const Vector3 to = aim - eye;
    const float dist = to.magnitude();
    if (dist > sightRange) return false;
    const bool aware =
        state == NPCState::Hunt || state == NPCState::Attack || state == NPCState::Cover;
    if (!aware) {
        Vector3 flat{to.x, 0, to.z};
        if (flat.sqrMagnitude() > 1e-6f &&
            Vector3::Angle(transform().forward(), flat) > fieldOfView * 0.5f)
            return false;
    }
    RaycastHit hit;
    if (!RaycastSkipping(eye, to, dist + 0.5f, &gameObject(), &hit, shotLayers & ~SeeThrough(),
                         false))
        return true;  // nothing in the way (a target without colliders)
    return Within(hit.transform, t) || hit.distance >= dist - 0.05f;
}

void NPCAI::HearNoise(const Vector3& position, float radius) {
    if (dead) return;
    const float reach = std::min(radius, hearingRange);
    if ((position - transform().position()).sqrMagnitude() > reach * reach) return;
    if (state == NPCState::Attack || state == NPCState::Cover) return;
    if (state == NPCState::Hunt) {
        if (!sees_) lastKnown_ = position;
        return;
    }
    noiseAt_ = position;
    Enter(NPCState::Investigate);
}

void NPCAI::Think() {
    GameObject* t = playerObj.get();
    const bool wasSeeing = sees_;
    sees_ = LookForTarget();
    const float now = Time::time();
    const bool targetGone = !t || !t->activeInHierarchy() ||
                            (t->GetComponent<FPSPlayer>() && t->GetComponent<FPSPlayer>()->dead);
    if (targetGone) {
        if (state == NPCState::Attack || state == NPCState::Hunt) Enter(NPCState::Patrol);
        return;
    }
    if (sees_) {
        lastKnown_ = t->transform().position();
        if (!wasSeeing && now - lastSeen_ > 2.0f) spotted_ = now;
        lastSeen_ = now;
    } else if (huntPlayer) {
        lastKnown_ = t->transform().position();
    }
    const float dist = Vector3::Distance(transform().position(), t->transform().position());
    switch (state) {
        case NPCState::Patrol:
        case NPCState::Investigate:
            if (sees_) Enter(dist <= attackRange ? NPCState::Attack : NPCState::Hunt);
            break;
        case NPCState::Hunt:
            if (sees_ && dist <= attackRange) Enter(NPCState::Attack);
            break;
        case NPCState::Attack:
            if (!sees_ && now - lastSeen_ > 0.8f) Enter(NPCState::Hunt);
            if (dist > attackRange * 1.15f) Enter(NPCState::Hunt);
            break;
        case NPCState::Cover:
        case NPCState::Dead:
            break;
    }
}

void NPCAI::Update() {
    if (dead) return;
    const float dt = Time::deltaTime();
    const float now = Time::time();
    if (now >= nextThink_) {
        nextThink_ = now + kThinkEvery;
        Think();
    }
    const Vector3 here = transform().position();
    switch (state) {
        case NPCState::Patrol:
            Patrol();
            break;
        case NPCState::Investigate:
            if (Flat(here, noiseAt_) < kArrived * 2 || now - stateSince_ > 8.0f) {
                // Looks about where the noise was, then goes back to its round.
                agent_->isStopped = true;
                transform().Rotate(Vector3::up(), 70.0f * dt, true);
                if (now - stateSince_ > 8.0f) Enter(NPCState::Patrol);
            } else {
                Go(noiseAt_, runSpeed * 0.8f);
            }
            break;
        case NPCState::Hunt:
            if (Flat(here, lastKnown_) < kArrived && !sees_) {
                if (!huntPlayer) {
                    noiseAt_ = lastKnown_;
                    Enter(NPCState::Investigate);
                }
            } else {
                Go(lastKnown_, runSpeed);
            }
            break;
        case NPCState::Attack:
            Attack(dt);
            break;
        case NPCState::Cover:
            if (Flat(here, coverAt_) < kArrived) {
                agent_->isStopped = true;
                crouch_ = std::min(1.0f, crouch_ + dt * 4.0f);
                if (now - pauseUntil_ > coverTime) Enter(NPCState::Hunt);
            } else {
                Go(coverAt_, runSpeed);
                pauseUntil_ = now;
            }
            break;
        case NPCState::Dead:
            break;
    }
    if (state != NPCState::Cover && crouch_ > 0) crouch_ = std::max(0.0f, crouch_ - dt * 4.0f);
    if (GameObject* b = body.get(); b && b != &gameObject()) {
        Vector3 p = b->transform().localPosition();
        p.y = -0.4f * crouch_;
        b->transform().SetLocalPosition(p);
    }
    if (flashUntil_ >= 0 && now >= flashUntil_) {
        flashUntil_ = -1;
        if (GameObject* m = muzzle.get())
            if (Transform* f = m->transform().Find("MuzzleFlash"))
                ShowRenderers(&f->gameObject(), false);
    }
}

void NPCAI::Patrol() {
    const float now = Time::time();
    if (now < pauseUntil_) {
        if (agent_) agent_->isStopped = true;
        return;
    }
    Vector3 goal;
    if (!patrolPoints.empty()) {
        GameObject* p = patrolPoints[size_t(patrolIndex_) % patrolPoints.size()].get();
        if (!p) {
            patrolIndex_++;
            return;
        }
        goal = p->transform().position();
    } else {
        if (!hasWander_) {
            // A new place to wander to.
            float a = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
            float r = wanderRadius * std::sqrt(Random::value());
            Vector3 want = home_ + Vector3(std::cos(a) * r, 0, std::sin(a) * r);
            Vector3 on;
            wanderAt_ = NavMesh::SamplePosition(want, 2.0f, NavAgentKind::People, &on) ? on : home_;
            hasWander_ = true;
        }
        goal = wanderAt_;
    }
    if (Flat(transform().position(), goal) < kArrived) {
        patrolIndex_++;
        hasWander_ = false;
        pauseUntil_ = now + patrolPause * Random::Range(0.6f, 1.4f);
        return;
    }
    Go(goal, walkSpeed);
}

void NPCAI::Attack(float dt) {
    GameObject* t = playerObj.get();
    if (!t || !agent_) return;
    agent_->isStopped = true;
    agent_->updateRotation = false;
    Face(t->transform().position(), dt);
    const float now = Time::time();
    if (!sees_ || now < spotted_ + reactionTime) return;
    Vector3 to = t->transform().position() - transform().position();
    to.y = 0;
    if (to.sqrMagnitude() > 1e-6f && Vector3::Angle(transform().forward(), to) > 20.0f) return;
    if (now < nextShot_) return;
    if (burstLeft_ <= 0) burstLeft_ = burstLength;
    FireShot();
    if (--burstLeft_ > 0) {
        nextShot_ = now + shotInterval;
        return;
    }
    nextShot_ = now + burstPause * Random::Range(0.7f, 1.3f);
    if (Random::value() < coverChance * 0.5f && FindCover()) Enter(NPCState::Cover);
}

void NPCAI::FireShot() {
    GameObject* t = playerObj.get();
    if (!t) return;
    if (!attacked_) {
        attacked_ = true;
        onStartAttack.Invoke();
    }
    GameObject* m = muzzle.get();
    const Vector3 origin =
        m ? m->transform().position() : transform().position() + Vector3::up() * eyeHeight;
    const Vector3 aim = TargetPoint();
    float spread = accuracy;
    if (auto* p = t->GetComponent<FPSPlayer>())
        spread *= 1.0f + Vector3(p->velocity.x, 0, p->velocity.z).magnitude() / 4.0f;
    const Vector3 dir = Quaternion::LookRotation(aim - origin) * InCone(spread);
    RaycastHit hit;
    const float reach = sightRange * 1.5f;
    const bool struck =
        RaycastSkipping(origin, dir, reach, &gameObject(), &hit, shotLayers & ~SeeThrough(), false);
    ShotTracer(origin, struck ? hit.point : origin + dir * reach);
    if (struck) {
        DamageInfo info;
        info.amount = shotDamage;
        info.point = hit.point;
        info.direction = dir;
        info.attacker = &gameObject();
        HitResult r = ApplyDamage(*hit.collider, info);
        if (!r.damaged)
            if (WeaponEffects* fx = WeaponEffects::Main()) fx->ImpactMark(hit, r.flesh);
    }
    if (m)
        if (Transform* f = m->transform().Find("MuzzleFlash")) {
            ShowRenderers(&f->gameObject(), true);
            flashUntil_ = Time::time() + 0.06f;
        }
    if (auto* a = GetComponent<AudioSource>(); a && !shotSound.empty())
        a->PlayOneShot(AudioClip::Load(shotSound));
}

bool NPCAI::FindCover() {
    GameObject* t = playerObj.get();
    if (!t) return false;
    const Vector3 me = transform().position();
    const Vector3 eye = TargetPoint() + Vector3::up() * 0.35f;
    const int mask = shotLayers & ~(SeeThrough() | Bit("Player"));
    float best = 1e9f;
    bool found = false;
    const float start = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < 10; ++i) {
        const float a = (start + 36.0f * float(i)) * Mathf::Deg2Rad;
        const float r = coverSearchRadius * (i % 2 ? 1.0f : 0.55f);
        Vector3 cand = me + Vector3(std::cos(a) * r, 0, std::sin(a) * r);
        Vector3 on;
        if (!NavMesh::SamplePosition(cand, 1.0f, NavAgentKind::People, &on)) continue;
        if (Flat(on, t->transform().position()) < 4.0f) continue;
        // Hidden: something stands between the target's eyes and a crouching head there.
        const Vector3 head = on + Vector3::up() * 1.0f;
        const Vector3 to = head - eye;
        const float dist = to.magnitude();
        RaycastHit hit;
        if (!Physics::Raycast(eye, to, dist - 0.3f, &hit, mask)) continue;
        if (Within(hit.transform, t) || Within(hit.transform, &gameObject())) continue;
        const float score = Flat(on, me);
        if (score < best) {
            best = score;
            coverAt_ = on;
            found = true;
        }
    }
    return found;
}

void NPCAI::TakeDamage(const DamageInfo& info) {
    if (dead || info.amount <= 0) return;
    GameObject* by = info.attacker.get();
    if (info.headshot && by && by->GetComponent<FPSPlayer>()) NPCRegistry::NotifyHeadshot(*this);
    hitPoints -= info.amount;
    if (hitPoints <= 0) {
        Die(info);
        return;
    }
    if (auto* a = GetComponent<AudioSource>(); a && !hurtSound.empty())
        a->PlayOneShot(AudioClip::Load(hurtSound), 0.8f);
    // Hurt, it knows where the shot came from.
    if (by && by != &gameObject()) {
        lastKnown_ = by->transform().position();
        if (state == NPCState::Patrol || state == NPCState::Investigate) Enter(NPCState::Hunt);
    }
    if (state == NPCState::Attack && Random::value() < coverChance && FindCover())
        Enter(NPCState::Cover);
}

void NPCAI::Damage(float amount) {
    DamageInfo info;
    info.amount = amount;
    info.point = transform().position();
    info.direction = transform().forward() * -1.0f;
    TakeDamage(info);
}

void NPCAI::Die(const DamageInfo& info) {
    dead = true;
    hitPoints = 0;
    Enter(NPCState::Dead);
    if (agent_) agent_->SetEnabled(false);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    if (GameObject* m = muzzle.get())
        if (Transform* f = m->transform().Find("MuzzleFlash"))
            ShowRenderers(&f->gameObject(), false);
    if (auto* a = GetComponent<AudioSource>(); a && !deathSound.empty())
        a->PlayOneShot(AudioClip::Load(deathSound));
    StartCoroutine(Fall(info.direction), "Fall");
    if (GameObject* drop = dropOnDeath.get(); drop && Random::value() < dropChance)
        Instantiate(drop, transform().position() + Vector3::up() * 0.15f, Quaternion::identity());
    NPCRegistry::NotifyKilled(*this);
    if (NPCSpawner* s = spawner_.get()) s->OnNpcDied(*this);
    onDied.Invoke();
    Destroy(&gameObject(), bodyLifetime);
}

Routine NPCAI::Fall(Vector3 direction) {
    GameObject* b = body.get() ? body.get() : &gameObject();
    Ref<GameObject> keep = b;
    Vector3 flat{direction.x, 0, direction.z};
    if (flat.sqrMagnitude() < 1e-6f) flat = transform().forward() * -1.0f;
    flat = flat.normalized();
    const Vector3 axis = Vector3::Cross(Vector3::up(), flat);
    const Quaternion start = b->transform().rotation();
    const float duration = 0.75f;
    for (float t = 0; t < duration;) {
        co_await NextFrame();
        if (!keep) co_return;
        t += Time::deltaTime();
        // Like a toppling post: slow at first, fast as it hits the ground.
        const float u = Mathf::Clamp01(t / duration);
        keep->transform().SetRotation(Quaternion::AngleAxis(88.0f * u * u, axis) * start);
    }
}

}  // namespace convoy
