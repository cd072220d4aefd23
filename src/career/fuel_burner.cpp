#include "career/fuel_burner.h"

#include <algorithm>
#include <cmath>

#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

void FuelBurner::Start() {
    stats_ = gameObject().GetComponent<PlayerStats>();
    vehicle_ = gameObject().GetComponent<VehicleRoot>();
    if (!stats_ || !vehicle_)
        Debug::LogWarning("FuelBurner: \"" + gameObject().Path() +
                          "\" needs a PlayerStats and a VehicleRoot");
}

float FuelBurner::PerMetre(float throttle) const {
    const float perMetre = kTank / std::max(1.0f, fullTankMetres);
    // 2/3 of it coasting, all of it at half throttle, 4/3 flat out.
    return perMetre * (2.0f + 2.0f * Mathf::Clamp01(throttle)) / 3.0f;
}

void FuelBurner::FixedUpdate() {
    PlayerStats* stats = stats_.get();
    VehicleRoot* vehicle = vehicle_.get();
    Rigidbody* body = vehicle ? vehicle->body() : nullptr;
    if (!stats || !body || body->isKinematic) return;
    const float metres = body->velocity.magnitude() * float(Time::fixedDeltaTime());
    const float use = metres * PerMetre(vehicle->throttleInput);
    burnt += use;
    owed_ += use;
    if (owed_ < 1 || stats->FUEL <= 0) return;
    const int whole = int(owed_);
    owed_ -= float(whole);
    stats->FUEL = std::max(0, stats->FUEL - whole);
    if (Slider* bar = stats->FuelSlider.get()) bar->SetValue(float(stats->FUEL));
}

CONVOY_COMPONENT(FuelBurner) {
    t.field("fullTankMetres", &FuelBurner::fullTankMetres,
            "metres a full tank lasts at half throttle");
    t.field("burnt", &FuelBurner::burnt, "fuel units burnt since the level started");
}

}  // namespace convoy
