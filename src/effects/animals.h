#pragma once
// Animals.
//
// DogBarkScript — a dog that stops and barks: StartBarking makes its body kinematic, sets the
// animator's "Forward" to 0 and fires "bark_d"; HideMinimapSprite switches off its minimap
// marker, the child "_NPC_".
// MoveToNextAnimal — hands the player's control and the free-look camera (the rig named
// "FreeLookCameraRig") from this animal to animalToSwitchTo. ChangeAnimal returns
// hasAnimalAfter: with an animal after, control and camera go to it and its body becomes
// dynamic; on the last animal only what is set is handed on, and this one's control ends.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class FreeLookCam;

class DogBarkScript : public Behaviour {
  public:
    void StartBarking();
    void HideMinimapSprite();
};

class MoveToNextAnimal : public Behaviour {
  public:
    bool hasAnimalAfter = false;
    ObjectRef animalToSwitchTo;
    Ref<FreeLookCam> freeLookCam;

    void Start() override;
    bool ChangeAnimal();
};

}  // namespace convoy
