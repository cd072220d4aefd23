#include "platform/shooter_kit/ammo_pickup.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/kit_audio.h"
#include "platform/shooter_kit/weapon.h"

namespace convoy {

void AmmoPickup::Start() {
    if (lifetime > 0) Destroy(&gameObject(), lifetime);
}

PlayerWeapons* AmmoPickup::WeaponsOf(const Collider& other) {
    FPSPlayer* player = nullptr;
    for (const Transform* t = &other.transform(); t && !player; t = t->parent())
        player = t->gameObject().GetComponent<FPSPlayer>();
    if (!player) return nullptr;
    for (PlayerWeapons* w : FindObjectsOfType<PlayerWeapons>())
        if (w->owner() == player) return w;
    return nullptr;
}

void AmmoPickup::OnTriggerEnter(Collider& other) {
    if (taken || gameObject().destroyed()) return;
    PlayerWeapons* weapons = WeaponsOf(other);
    if (!weapons || !weapons->owner() || weapons->owner()->dead) return;
    taken = true;
    for (const Ref<Weapon>& ref : weapons->weapons)
        if (Weapon* w = ref.get(); w && w->haveWeapon) w->AddAmmo(w->magazineSize * magazines);
    if (!pickupSound.empty()) PlayClipAtPoint(pickupSound, transform().position());
    Destroy(&gameObject());
}

CONVOY_COMPONENT(AmmoPickup) {
    t.field("magazines", &AmmoPickup::magazines,
            "full magazines each owned gun gets in reserve when the player takes the box");
    t.field("pickupSound", &AmmoPickup::pickupSound, "played where the box lay when taken");
    t.field("lifetime", &AmmoPickup::lifetime,
            "seconds the box lies before it goes by itself (0: it stays)");
    t.field("taken", &AmmoPickup::taken, "the player has taken it (read-out)");
}

}  // namespace convoy
