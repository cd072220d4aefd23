#pragma once
// Places a group of background characters where the player starts: for about a second after it
// is created, every physics step, the group (AICharacters) and SpawPoints move to the last of
// SpawnLocations whose PlayerLocation reports the player inside. Meanwhile the group is switched
// off for half a second and on again, so that it wakes at its new place; then the component
// switches itself off. With no location reporting the player, the group stays where it is.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class PlayerLocation;

class CrowControl : public Behaviour {
  public:
    ObjectRef PlayerCharater;
    ObjectRef AICharacters;
    ObjectRef SpawPoints;
    std::vector<Ref<PlayerLocation>> SpawnLocations;
    bool PlayerIn = false;

    void Awake() override;
    void FixedUpdate() override;
    Routine Delayforwalk();
};

}  // namespace convoy
