#include "navigation/player_location.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

namespace {
constexpr const char* kVehicleName = "Big Rig";
}

void PlayerLocation::Start() {
    PlayerIsIn = false;
}

void PlayerLocation::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name == kVehicleName) PlayerIsIn = true;
}

void PlayerLocation::OnTriggerExit(Collider& other) {
    if (other.gameObject().name == kVehicleName) PlayerIsIn = false;
}

CONVOY_COMPONENT(PlayerLocation) {
    t.field("PlayerIsIn", &PlayerLocation::PlayerIsIn,
            "the vehicle (a collider named \"Big Rig\") is inside the zone");
}

}  // namespace convoy
