#pragma once
// Damage. Whatever can be hurt (the player, an enemy, a prop of the game's) implements
// Damageable on a component of its object; a hit on one of its colliders reaches it through
// ApplyDamage, which looks up from the collider's object for the first Damageable. A HitLocation
// on the collider's object scales the hit, and its `head` flag makes it a head shot.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;

enum class DamageKind { Bullet, Explosion, Fall };

struct DamageInfo {
    float amount = 0;
    Vector3 point;       // where it struck (world)
    Vector3 direction;   // which way it travelled (world, unit), for the fall of the body
    ObjectRef attacker;  // who caused it (the player's object for the player's shots)
    DamageKind kind = DamageKind::Bullet;
    bool headshot = false;  // set by ApplyDamage from the hit location
};

class Damageable {
  public:
    virtual ~Damageable() = default;
    virtual void TakeDamage(const DamageInfo& info) = 0;
    virtual bool IsDead() const = 0;
};

class HitLocation : public Behaviour {
  public:
    float damageMultiplier = 1.0f;
    bool head = false;
};

// What a hit did.
struct HitResult {
    bool damaged = false;   // something that can be hurt took it (it was alive)
    bool killed = false;    // ... and it died of it
    bool headshot = false;  // it struck a head
    bool flesh = false;     // it struck a body tagged "Flesh" (bleeds rather than marks)
};

// Hands a hit on `collider` to the Damageable it belongs to (the first one found on the
// collider's object or up its parents), scaled by a HitLocation on the collider's object.
HitResult ApplyDamage(Collider& collider, DamageInfo info);
// The same for a hit on an object (no collider: explosions reach characters this way).
HitResult ApplyDamage(GameObject& object, DamageInfo info);
// The Damageable an object belongs to, or nullptr.
Damageable* FindDamageable(GameObject& object);
// Whether a hit on this object strikes flesh: it or a parent is tagged "Flesh".
bool IsFlesh(const GameObject& object);

struct RaycastHit;
// The first collider along the ray that does not belong to `self` (its object or anything
// below it), among `layerMask`: weapons and eyes cast from inside their own colliders.
bool RaycastSkipping(const Vector3& origin, const Vector3& direction, float maxDistance,
                     const GameObject* self, RaycastHit* hit, int layerMask = -1,
                     bool hitTriggers = false);

}  // namespace convoy
