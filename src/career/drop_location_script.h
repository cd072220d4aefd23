#pragma once
// A drop zone for money crates (objects tagged "MoneyCrate"): it counts the crates in its
// volume as they come and go, and when the count reaches goalNumberCrates it takes them over
// (they become its children) and fires ConditionFullfilledEvents, and also
// GameManagerObjectivesFulfilledEvents when the combat game manager on "GameManager" has done
// exactly gameManagerObjectiveNumberToInvokeCertainEvents objectives. A crate that leaves and
// comes back fires them again; the goal is tested only as a crate enters.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class DropLocationScript : public Behaviour {
  public:
    int goalNumberCrates = 3;
    int gameManagerObjectiveNumberToInvokeCertainEvents = 999;
    int currentNumberCrates = 0;
    CallbackList ConditionFullfilledEvents;
    CallbackList GameManagerObjectivesFulfilledEvents;
    std::vector<ObjectRef> list;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    Routine TakeCrates();

    // The combat game manager's objective count, or -1 when the scene has none.
    static int ObjectivesDone();
};

}  // namespace convoy
