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
    Ref<SpeedoMeter> meter;
    float ang = 0;
    ObjectRef vehicle;
    float minSpeed = 0;
    float maxSpeed = 40;

    void Start() override;
    void Update() override;
    void ShowSpeed(float speed, float min, float max);
    // The angle ShowSpeed sets for a speed (no side effects).
    float AngleFor(float speed, float min, float max) const;
};

}  // namespace convoy
