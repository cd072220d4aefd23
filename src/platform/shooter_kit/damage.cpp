#include "platform/shooter_kit/damage.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

CONVOY_COMPONENT(HitLocation) {
    t.field("damageMultiplier", &HitLocation::damageMultiplier,
            "damage of a hit on this object's collider is multiplied by this");
    t.field("head", &HitLocation::head, "a hit here is a head shot");
}

Damageable* FindDamageable(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* d = dynamic_cast<Damageable*>(c.get())) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (!b || b->enabled()) return d;
            }
    return nullptr;
}

bool IsFlesh(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Flesh")) return true;
    return false;
}

HitResult ApplyDamage(GameObject& object, DamageInfo info) {
    HitResult r;
    r.flesh = IsFlesh(object);
    if (auto* loc = object.GetComponent<HitLocation>(); loc && loc->enabled()) {
        info.amount *= loc->damageMultiplier;
        info.headshot = loc->head;
    }
    Damageable* d = FindDamageable(object);
    if (!d || d->IsDead()) return r;
    r.damaged = true;
    r.headshot = info.headshot;
    d->TakeDamage(info);
    r.killed = d->IsDead();
    return r;
}

bool RaycastSkipping(const Vector3& origin, const Vector3& direction, float maxDistance,
                     const GameObject* self, RaycastHit* hit, int layerMask, bool hitTriggers) {
    Vector3 dir = direction.normalized();
    Vector3 from = origin;
    float left = maxDistance;
    for (int tries = 0; tries < 4 && left > 0; ++tries) {
        RaycastHit h;
        if (!Physics::Raycast(from, dir, left, &h, layerMask, hitTriggers)) return false;
        const bool own =
            self && h.transform &&
            (h.transform == &self->transform() || h.transform->IsChildOf(self->transform()));
        if (!own) {
            if (hit) {
                *hit = h;
                hit->distance = Vector3::Distance(origin, h.point);
            }
            return true;
        }
        const float on = h.distance + 0.05f;
        from += dir * on;
        left -= on;
    }
    return false;
}

HitResult ApplyDamage(Collider& collider, DamageInfo info) {
    return ApplyDamage(collider.gameObject(), info);
}

}  // namespace convoy
