#pragma once
// An activation volume round the player: the characters it holds are awake, the rest stand
// frozen, so that a town's crowd costs only where the player is. An enemy (tag "Enemy") that
// comes in gets its animator, navigation agent, third-person character and AI follow-control
// back and a body that falls; one that leaves freezes where it stands (all four off, its body
// kinematic) until it comes in again. A pedestrian route node (tag "PedestrianNode") that comes
// in is handed to the pedestrian manager to put someone on it (its Shoot); a pedestrian (tag
// "Pedestrian") that leaves goes back to the manager's pool: switched off, its route forgotten.
//
// The pedestrian manager is the component "PedestrianManager" on the scene object of that name,
// reached through the registry, as its pedestrians' "PedestrianBehaviour" is.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;

class enemyInSight : public Behaviour {
  public:
    ObjectRef pm;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    static void Wake(GameObject& enemy, bool awake);
};

}  // namespace convoy
