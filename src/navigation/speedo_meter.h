#pragma once
// A needle gauge: ShowSpeed(speed, min, max) turns the needle's object (the `meter`'s) to the
// angle for the speed's place between min and max, clamped: minAngle at min, maxAngle at max
// (with the defaults, clockwise from 96.6 to -95.9 degrees). With `vehicle` set the gauge feeds
// itself every frame from that vehicle's speed between `minSpeed` and `maxSpeed`.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class SpeedoMeter : public Behaviour {
  public:
    float minAngle = 96.6f;
    float maxAngle = -95.9f;
    Ref<SpeedoMeter> meter;  // the gauge whose object turns; this one, set at start
    float ang = 0;           // the last angle set
    ObjectRef vehicle;       // the vehicle root whose speed the gauge shows (optional)
    float minSpeed = 0;      // m/s at the bottom of the dial
    float maxSpeed = 40;     // m/s at the top of the dial

    void Start() override;
    void Update() override;
    void ShowSpeed(float speed, float min, float max);
    // The angle ShowSpeed sets for a speed (no side effects).
    float AngleFor(float speed, float min, float max) const;
};

}  // namespace convoy
