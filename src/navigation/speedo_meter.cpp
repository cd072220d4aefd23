/*
 * Converts a speed into a needle angle and turns the gauge's object to it. Update feeds ShowSpeed
 * from the vehicle's rigid body; without a vehicle or body, other code can call ShowSpeed itself.
 */
#include "navigation/speedo_meter.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace convoy {

void SpeedoMeter::Start() {
    meter = this;
}

// With the default angles and a range of 0 to 40, a speed of 10 gives t = 0.25 and 96.6 - 192.5 *
// 0.25 = 48.475 degrees.
float SpeedoMeter::AngleFor(float speed, float min, float max) const {
    float t = Mathf::InverseLerp(min, max, speed);  // clamped, 0 when min == max
    return minAngle + (maxAngle - minAngle) * t;
}

void SpeedoMeter::ShowSpeed(float speed, float min, float max) {
    ang = AngleFor(speed, min, max);
    SpeedoMeter* m = meter.get();
    // Covers calls made before Start has set meter.
    if (!m) m = this;
    m->transform().SetRotation(Quaternion::Euler(0, 0, ang));
}

void SpeedoMeter::Update() {
    GameObject* v = vehicle.get();
    if (!v) return;
    Rigidbody* body = v->GetComponent<Rigidbody>();
    if (!body) return;
    // The magnitude has no sign, so reversing moves the needle just as driving forward does.
    ShowSpeed(body->velocity.magnitude(), minSpeed, maxSpeed);
}

CONVOY_COMPONENT(SpeedoMeter) {
    t.field("minAngle", &SpeedoMeter::minAngle,
            "needle angle (degrees) at the bottom of the range");
    t.field("maxAngle", &SpeedoMeter::maxAngle, "needle angle (degrees) at the top of the range");
    t.field("meter", &SpeedoMeter::meter, "the gauge whose object is turned; itself, set at start");
    t.field("ang", &SpeedoMeter::ang, "the last angle set");
    t.field("vehicle", &SpeedoMeter::vehicle,
            "vehicle root whose rigid-body speed feeds the gauge every frame");
    t.field("minSpeed", &SpeedoMeter::minSpeed, "speed (m/s) at the bottom of the dial");
    t.field("maxSpeed", &SpeedoMeter::maxSpeed, "speed (m/s) at the top of the dial");
}

}  // namespace convoy
