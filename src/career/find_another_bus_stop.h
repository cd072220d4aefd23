#pragma once
// The answer to the choose-your-next-stop panel that pauses the game after a pick-up. Its
// buttons call FindStop: 1 = pick up more passengers, 0 = drop them off, anything else = the
// same kind as last time (a drop-off before any choice). The chosen stop (from the bus stand's
// AdvanceBusStopSelection) is switched on, the short message names it, the panel closes and the
// game runs again with the HUD back. From level 5 on the charges label adds the fare of the leg
// (by its straight-line length from the stop the bus stands at, StartLocation).
//
// The global control stays on for the whole level, so the stops also run their objective
// messages and the pause before this panel here.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Text;

class FindAnotherBusStop : public Behaviour {
  public:
    bool findStop = false;
    ObjectRef FindStopPanel;
    ObjectRef PlayerCharacter;
    ObjectRef StartLocation;
    ObjectRef BusStand;
    ObjectRef DisplayAnimatedObjectiveFamily;
    ObjectRef HUD;
    ObjectRef PauseBtn;
    Ref<Text> DisplayObjectiveText;
    Ref<Text> ChargesText;
    ObjectRef DropOffPoint;
    int StandardCharges = 0;

    void FindStop(int x);
};

}  // namespace convoy
