#pragma once
// A lane volume of a road laid along the world z axis. While the player's truck ("Big Rig")
// touches it, every physics step: in a "Right" lane, driving towards +z faster than 1 m/s scores
// +100; in a "Left" lane, anything slower than 1 m/s towards +z (standing, reversing, driving
// towards -z) scores -100.
//
// The lane's collider may be solid (the truck's colliders then stop colliding with it while they
// touch, and collide again once apart) or a trigger (it pushes nothing: the steps that it overlaps
// the volume on the truck's own object are the contact steps).
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;
struct Collision;
class GameObject;

class Road : public Behaviour {
  public:
    ObjectRef PlayerChracter;
    bool PLAYER_IS_HERE = false;
    std::string Track;

    static constexpr int kLaneScore = 100;

    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    void Touching(GameObject& truck);
    int64_t scoredStep_ = -1;
};

}  // namespace convoy
