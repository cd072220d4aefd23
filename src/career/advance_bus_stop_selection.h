#pragma once
// The town's bus stops and the choice among them. BusStop lists the stops (at least 11): a
// stop's first child is its group, switched on when the stop is chosen, and the group's second
// child carries the stop's AdvancePickAndDrop.
//
// BusStopToGo (called when a career level starts) picks the first pick-up at random and switches
// it on; in levels 1 and 3 it also picks the drop-off, which that pick-up switches on once its
// passengers are on board. findNextPoint picks a further stop for the next-stop panel and gives
// it the asked TYPE: never the first pick-up, nor a stop where the bus has already checked in.
// From level 2 on (but level 3) the chosen stop is switched on and the arrow points at it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class AdvancePickAndDrop;

class AdvanceBusStopSelection : public Behaviour {
  public:
    std::vector<ObjectRef> BusStop;
    ObjectRef PlayerCharacter;
    ObjectRef PickUpPoint;
    ObjectRef DropOffPoint;
    int DropPoint = 0;
    int PickUpValue = 0;
    ObjectRef PlayerSkin;
    Ref<Text> ObjectiveFamilyText;
    ObjectRef PlayerBody1;
    ObjectRef PlayerBody2;
    std::vector<std::string> Skin1;
    std::vector<std::string> Skin2;
    std::vector<std::string> Skin3;

    void Start() override;

    void BusStopToGo();
    // Chooses the next stop, gives it TYPE `type` and returns its locationName.
    std::string findNextPoint(std::string type);
    // The group of the stop chosen last.
    GameObject* DropLocation() const { return DropOffPoint.get(); }
    void findNextPointOp(std::string type) { findNextPoint(std::move(type)); }

    // The group (child 0) of stop i and the AdvancePickAndDrop on the group's child 1.
    GameObject* Group(int i) const;
    AdvancePickAndDrop* Stop(int i) const;

  private:
    void PointArrowAt(GameObject* target);
};

}  // namespace convoy
