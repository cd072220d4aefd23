#pragma once
// ActivateBigRig hands the game over from a fight on foot to the vehicle when it starts: the
// on-foot player (tagged "Player") of ACTUI is switched off and the rest of ACTUI removed, with
// the shooter kit's HUD pieces; the driving UI (BigRigUi) shows; and the enemies ("Flesh") turn
// on the vehicle: their AI's `player` becomes the object named "Big Rig".
//
// AttachToTrailer fastens its object to the spawned animal trailer ("AnimalTrailer(Clone)")
// when it starts: a waypoint ("ObjectWaypoint") 1 m behind the trailer's origin, turned to
// (-90, -90, 0); anything else at the origin.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class ActivateBigRig : public Behaviour {
  public:
    std::vector<ObjectRef> BigRigUi;
    std::vector<ObjectRef> ACTUI;
    ObjectRef ArmyTurck_cine;
    ObjectRef bam;

    void Start() override;
};

class AttachToTrailer : public Behaviour {
  public:
    ObjectRef truckTrailer;

    void Start() override;
};

}  // namespace convoy
