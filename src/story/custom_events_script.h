#pragma once
// Named hooks of the combat levels: the game manager on the same object calls them when the
// number of defeated enemies or completed objectives reaches fixed counts, and each writes one
// line to the debug log and fires a callback list set in the scene.
#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace convoy {

class CustomEventsScript : public Behaviour {
  public:
    using TriggerEvents = CallbackList;

    TriggerEvents Dead2Events;
    TriggerEvents Dead3Events;
    TriggerEvents Dead6Events;
    TriggerEvents Dead9Events;
    TriggerEvents DeadMoreEvents;
    TriggerEvents ExtraEvents;
    TriggerEvents CertainNumberOfObjectivesCompletedEvents;

    void Invoke2KilledEvents();
    void Invoke3KilledEvents();
    void Invoke6KilledEvents();
    void Invoke9KilledEvents();
    void InvokeMoreKilledEvents();
    void InvokeExtraEvents();
    void InvokeCertainNumberOfObjectivesCompletedEvents();
};

}  // namespace convoy
