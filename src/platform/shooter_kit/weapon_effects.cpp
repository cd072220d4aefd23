#include "platform/shooter_kit/weapon_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/camera_control.h"
#include "platform/shooter_kit/damage.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/kit_audio.h"
#include "platform/shooter_kit/npc_registry.h"

namespace convoy {

CONVOY_COMPONENT(WeaponEffects) {
    t.field("explosionRadius", &WeaponEffects::explosionRadius,
            "an explosion reaches this far, m (its damage and push fall to nothing there)");
    t.field("explosionDamage", &WeaponEffects::explosionDamage,
            "damage at the centre of an explosion");
    t.field("explosionForce", &WeaponEffects::explosionForce,
            "speed an explosion gives a light body at its centre, m/s (heavy ones less)");
    t.field("explosionSound", &WeaponEffects::explosionSound, "sound of an explosion");
    t.field("maxMarks", &WeaponEffects::maxMarks, "impact marks kept; the oldest goes first");
    t.field("markLifetime", &WeaponEffects::markLifetime, "seconds an impact mark stays");
    t.op("ExplodeAt", &WeaponEffects::ExplodeAt,
         "an explosion at that object's place (at this object's own without one)");
}

CONVOY_COMPONENT(EffectLifetime) {
    t.field("lifetime", &EffectLifetime::lifetime, "seconds until the object goes");
    t.field("startScale", &EffectLifetime::startScale, "scale at the start (times its own)");
    t.field("endScale", &EffectLifetime::endScale, "scale at the end (times its own)");
    t.field("rise", &EffectLifetime::rise, "metres it rises over its life");
}

namespace {

GameObject* Puff(const char* name, const Vector3& at, float size, const Color& color,
                 float lifetime, float grow, float rise, bool unlit) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(Vector3::one() * size);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = PrimitiveMesh::Sphere;
    mr->color = color;
    mr->transparent = true;
    mr->unlit = unlit;
    auto* life = go->AddComponent<EffectLifetime>();
    life->lifetime = lifetime;
    life->startScale = 1.0f;
    life->endScale = grow;
    life->rise = rise;
    return go;
}

}  // namespace

void ShowRenderers(GameObject* object, bool on) {
    if (!object) return;
    for (MeshRenderer* mr : object->GetComponentsInChildren<MeshRenderer>(true))
        if (mr->enabled() != on) mr->SetEnabled(on);
}

void ShotTracer(const Vector3& from, const Vector3& to) {
    const Vector3 d = to - from;
    const float len = d.magnitude();
    if (len < 0.5f) return;
    // From a little way out of the muzzle to a few metres short of where it struck, so that a
    // streak towards the player does not fill his view.
    const Vector3 dir = d / len;
    const Vector3 a = from + dir * std::min(1.0f, len * 0.1f);
    Vector3 b = to - dir * std::min(4.0f, len * 0.3f);
    // Nor does it come nearer the eyes than a few metres: it ends where it would.
    if (FPSPlayer* p = FPSPlayer::Active()) {
        const float keep = 3.0f;
        const Vector3 c = p->EyePosition();
        const Vector3 ab = b - a;
        const float qa = ab.sqrMagnitude(), qb = 2 * Vector3::Dot(a - c, ab),
                    qc = (a - c).sqrMagnitude() - keep * keep;
        const float disc = qb * qb - 4 * qa * qc;
        if (qc <= 0) return;  // it starts that near: nothing to see
        if (disc > 0 && qa > 1e-8f) {
            const float t = (-qb - std::sqrt(disc)) / (2 * qa);
            if (t > 0 && t < 1) b = a + ab * t;
        }
    }
    if ((b - a).sqrMagnitude() < 0.25f) return;
    GameObject* go = GameObject::Create("Tracer");
    go->transform().SetPosition((a + b) * 0.5f);
    go->transform().SetRotation(Quaternion::LookRotation(d));
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = PrimitiveMesh::Box;
    mr->size = {0.02f, 0.02f, (b - a).magnitude()};
    mr->color = {1.0f, 0.86f, 0.45f, 0.75f};
    mr->unlit = true;
    mr->transparent = true;
    go->AddComponent<EffectLifetime>()->lifetime = 0.07f;
}

WeaponEffects* WeaponEffects::Main() {
    if (CameraControl* cc = CameraControl::Main())
        if (GameObject* p = cc->playerObj.get())
            if (auto* fx = p->GetComponent<WeaponEffects>()) return fx;
    return FindObjectOfType<WeaponEffects>();
}

void WeaponEffects::ExplodeAt(GameObject* where) {
    Explode(where ? where->transform().position() : transform().position());
}

void WeaponEffects::Explode(const Vector3& at) {
    const float radius = std::max(0.01f, explosionRadius);
    // What is within reach, each at the distance of its nearest collider, in the order the
    // world lists them (the same every run).
    struct Hurt {
        Damageable* who;
        float distance;
        GameObject* object;
    };
    std::vector<Hurt> hurt;
    std::vector<std::pair<Rigidbody*, float>> pushed;
    for (Collider* c : Physics::OverlapSphere(at, radius, LayerMask::Everything, false)) {
        const float d = Vector3::Distance(at, c->ClosestPoint(at));
        if (d > radius) continue;
        if (Damageable* dm = FindDamageable(c->gameObject())) {
            auto it = std::find_if(hurt.begin(), hurt.end(), [&](auto& h) { return h.who == dm; });
            if (it == hurt.end())
                hurt.push_back({dm, d, &c->gameObject()});
            else if (d < it->distance)
                *it = {dm, d, &c->gameObject()};
        }
        if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) {
            auto it =
                std::find_if(pushed.begin(), pushed.end(), [&](auto& e) { return e.first == rb; });
            if (it == pushed.end())
                pushed.push_back({rb, d});
            else
                it->second = std::min(it->second, d);
        }
    }
    for (const Hurt& e : hurt) {
        Damageable* dm = e.who;
        const float falloff = 1.0f - e.distance / radius;
        GameObject* go = e.object;
        Vector3 dir = go->transform().position() - at;
        dir.y = std::max(dir.y, 0.0f);
        DamageInfo info;
        info.amount = explosionDamage * falloff;
        info.point = at;
        info.direction = dir.sqrMagnitude() > 1e-6f ? dir.normalized() : Vector3::up();
        info.attacker = &gameObject();
        info.kind = DamageKind::Explosion;
        if (!dm->IsDead()) dm->TakeDamage(info);
        // The on-foot player is thrown (its capsule moves by its own velocity).
        if (auto* p = dynamic_cast<FPSPlayer*>(dm))
            p->AddImpulse((info.direction + Vector3::up() * 0.4f).normalized() *
                          (explosionForce * 0.6f * falloff));
    }
    for (auto& [rb, d] : pushed) {
        const float falloff = 1.0f - d / radius;
        Vector3 dir = rb->position() - at;
        dir = dir.sqrMagnitude() > 1e-6f ? dir.normalized() : Vector3::up();
        dir = (dir + Vector3::up() * 0.3f).normalized();
        const float heavy = rb->mass > 200.0f ? 200.0f / rb->mass : 1.0f;
        rb->AddForce(dir * (explosionForce * falloff * heavy), ForceMode::VelocityChange);
        rb->WakeUp();
    }
    Puff("Explosion Flash", at, radius * 0.35f, {1.0f, 0.62f, 0.15f, 0.95f}, 0.35f, 2.2f, 0.5f,
         true);
    Puff("Explosion Smoke", at + Vector3::up() * 0.5f, radius * 0.3f, {0.25f, 0.24f, 0.22f, 0.7f},
         2.2f, 3.0f, 3.0f, false);
    PlayClipAtPoint(explosionSound, at);
    NPCRegistry::ReportNoise(at, radius * 8.0f);
}

void WeaponEffects::ImpactMark(const RaycastHit& hit, bool flesh) {
    if (flesh) {
        Puff("Blood", hit.point + hit.normal * 0.05f, 0.12f, {0.55f, 0.02f, 0.02f, 0.9f}, 0.3f,
             2.5f, 0.0f, false);
        return;
    }
    Puff("Impact Dust", hit.point + hit.normal * 0.05f, 0.1f, {0.62f, 0.58f, 0.5f, 0.7f}, 0.4f,
         3.0f, 0.15f, false);
    if (maxMarks <= 0) return;
    // A dark flat mark on the surface, a hair above it so it does not flicker into it.
    GameObject* mark = nullptr;
    if (marks_.size() < size_t(maxMarks)) {
        mark = GameObject::Create("Impact Mark");
        auto* mr = mark->AddComponent<MeshRenderer>();
        mr->mesh = PrimitiveMesh::Quad;
        mr->color = {0.07f, 0.065f, 0.06f, 1};
        mr->size = {0.09f, 0.09f, 1};
        marks_.push_back({mark, Time::time()});
    } else {
        nextMark_ %= marks_.size();
        Mark& m = marks_[nextMark_++];
        mark = m.object.get();
        if (!mark) {
            mark = GameObject::Create("Impact Mark");
            auto* mr = mark->AddComponent<MeshRenderer>();
            mr->mesh = PrimitiveMesh::Quad;
            mr->color = {0.07f, 0.065f, 0.06f, 1};
            mr->size = {0.09f, 0.09f, 1};
            m.object = mark;
        }
        m.born = Time::time();
        ShowRenderers(mark, true);
    }
    mark->transform().SetPosition(hit.point + hit.normal * 0.01f);
    mark->transform().SetRotation(Quaternion::LookRotation(-hit.normal) *
                                  Quaternion::Euler(0, 0, Random::Range(0.0f, 360.0f)));
}

void WeaponEffects::Update() {
    const float now = Time::time();
    for (Mark& m : marks_)
        if (GameObject* g = m.object.get(); g && now - m.born > markLifetime)
            ShowRenderers(g, false);
}

void WeaponEffects::OnDestroy() {
    for (Mark& m : marks_)
        if (GameObject* g = m.object.get()) Destroy(g);
    marks_.clear();
}

// ---- EffectLifetime ------------------------------------------------------------------------

void EffectLifetime::Start() {
    born_ = Time::time();
    base_ = transform().position();
    scale_ = transform().localScale();
    for (MeshRenderer* mr : gameObject().GetComponentsInChildren<MeshRenderer>(true))
        alphas_.push_back(mr->Effective().color.a);
    transform().SetLocalScale(scale_ * startScale);
}

void EffectLifetime::Update() {
    const float t = lifetime > 0 ? Mathf::Clamp01((Time::time() - born_) / lifetime) : 1.0f;
    // Fast at first, slowing (an explosion's ball, a puff of smoke).
    const float e = 1.0f - (1.0f - t) * (1.0f - t);
    transform().SetLocalScale(scale_ * Mathf::LerpUnclamped(startScale, endScale, e));
    transform().SetPosition(base_ + Vector3::up() * (rise * e));
    size_t i = 0;
    for (MeshRenderer* mr : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        if (i >= alphas_.size()) break;
        Color c = mr->Effective().color;
        c.a = alphas_[i++] * (1.0f - t);
        mr->SetColor(c);
    }
    if (t >= 1.0f) Destroy(&gameObject());
}

}  // namespace convoy
