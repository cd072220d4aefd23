#pragma once
// Group stops: a party of people who get on and off all together.
//
// Passenger is where a group waits: its people stand hidden at StartPoint, at 0.4 of their size.
// When the bus comes to rest (1 m/s or less) with its position inside the stop's own box, the
// whole group counts on board at once (+100 score each) and the people walk out one second
// apart to BusEntryPoint, where each disappears; when the last is in, BoardedEvents fire (a
// scene switches the group's drop location on with them).
//
// PassangerDropLocation is where a group gets off: when the bus (its root collider, named
// "Big Rig") rests in the volume it is held, and a second later the people appear at
// BusEntryPoint one second apart and walk to StartPoint. The first to arrive there takes the
// group off the bus (+50 score per person for each arrival) and stops the game, and
// ArrivalEvents fire then: what the scene shows and how it goes on. While it is on, the drop
// location points the bus's arrow at itself.
//
// The people walk with their own NavMeshAgent; the animator trigger "IsWalking" starts their
// walk.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class Text;
class Collider;

class Passenger : public Behaviour {
  public:
    std::vector<ObjectRef> All_AI_Passenger;
    ObjectRef AICharacter;
    Ref<Transform> StartPoint;
    Ref<Transform> EndPoint;
    ObjectRef PassengerCotainer;
    Ref<Transform> BusEntryPoint;
    bool checkedIN = false;
    bool IsAIAlive = true;
    Ref<Text> Passanger;
    int passangers_in = 0;
    ObjectRef controller;
    ObjectRef PlayerCharacter;
    CallbackList BoardedEvents;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    Routine SendPassengers();

  private:
    bool boarded_ = false;
};

class PassangerDropLocation : public Behaviour {
  public:
    int NumberOfPassangers = 0;
    bool checkedIN = false;
    bool IsAIAlive = false;
    std::vector<ObjectRef> All_AI_Passangers;
    ObjectRef PickUpPoint;
    Ref<Transform> StartPoint;
    Ref<Transform> EndPoint;
    Ref<Transform> BusEntryPoint;
    Ref<Text> Passanger;
    int passangers_in = 0;
    ObjectRef PlayerCharacter;
    CallbackList ArrivalEvents;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    Routine LetPassengersOff();

  private:
    ObjectRef heldBody_;  // the vehicle held while its group gets off
    bool groupOff_ = false;
};

// Shared by both: the group made from `templates` at `at`, hidden and at 0.4 of its size.
std::vector<ObjectRef> SpawnHiddenGroup(const std::vector<ObjectRef>& templates, const Vector3& at,
                                        const std::string& owner);
// Shows `person`, turns it to `to` and sends its navigation agent there ("IsWalking").
void WalkPersonTo(GameObject* person, const Transform* to);

}  // namespace convoy
