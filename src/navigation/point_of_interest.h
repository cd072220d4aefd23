#pragma once
// A briefing stop. When the player's vehicle comes to rest inside the trigger (a "Player"
// collider stays in it while the vehicle's body moves at 1 m/s or less) the stop checks it in,
// once: the body is frozen and made kinematic, the vehicle's colliders are switched off, the
// briefing image opens and the objective panel shows. The vehicle stays held until something
// else lets it go. PointOfInterestManger's OnOk (the briefing's OK button) closes the image.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;
class Rigidbody;

class PointOfInterest : public Behaviour {
  public:
    int LevelNumber = 0;
    Ref<Rigidbody> rb;
    bool checkedIn = false;
    std::vector<Ref<Collider>> PlayerColliders;
    ObjectRef PlayerCharacter;
    ObjectRef LevelBriefImage;
    ObjectRef CompleteObjectivePanel;

    void Start() override;
    void OnTriggerStay(Collider& other) override;
};

class PointOfInterestManger : public Behaviour {
  public:
    ObjectRef LevelBriefImage;

    void OnOk();
};

// Runs a panel's open/close animation once (opens a closed panel, closes an open one); without
// an animation it just switches the panel. Shared by the briefing stop and its OK button.
void ToggleBriefing(GameObject* panel, const char* owner);

}  // namespace convoy
