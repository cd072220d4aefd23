#include "career/player_character_services.h"

#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/slider.h"

namespace convoy {

void PlayerCharacterServices::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player")) return;
    // The vehicle root: the collider's parent object (or the collider's own, on the root).
    Transform* parent = other.transform().parent();
    GameObject& root = parent ? parent->gameObject() : other.gameObject();
    auto* body = root.GetComponent<Rigidbody>();
    auto* stats = root.GetComponent<PlayerStats>();
    if (!body) {
        body = other.gameObject().GetComponent<Rigidbody>();
        stats = other.gameObject().GetComponent<PlayerStats>();
    }
    if (!body || !stats || body->velocity.magnitude() > kServiceSpeed) return;
    // Said once as the bus comes to rest, not on every step it stands there.
    const double now = Time::time();
    if (now - lastStay_ > 2 * Time::fixedDeltaTime()) Debug::Log("player here");
    lastStay_ = now;
    if (!PLAYER_WAITING) {
        stats->SCORE += 100;
        PLAYER_WAITING = true;
    }
    if (ServiceType == "Refill") {
        stats->FUEL = 100;
        if (Slider* bar = stats->FuelSlider.get()) bar->SetValue(100);
    } else if (ServiceType == "Repair") {
        stats->HEALTH = 100;
        if (Slider* bar = stats->HealthSlider.get()) bar->SetValue(float(stats->HEALTH));
    }
}

CONVOY_COMPONENT(PlayerCharacterServices) {
    t.field("ServiceType", &PlayerCharacterServices::ServiceType,
            "\"Refill\" (fuel to 100) or \"Repair\" (health to 100)");
    t.field("PlayerCharacter", &PlayerCharacterServices::PlayerCharacter, "not used");
    t.field("PLAYER_WAITING", &PlayerCharacterServices::PLAYER_WAITING,
            "the bus has rested here once (its 100 points are paid)");
}

CONVOY_COMPONENT(BusMechanics) {}
CONVOY_COMPONENT(MechanicWork) {}

}  // namespace convoy
