#pragma once
// The marks that show a stop from afar (its see-through volume, the marker above it) step aside
// once the vehicle has arrived: the camera turning round the vehicle inside the stop would look
// through them at everything. The floor patch stays. The stop is the OrvoPickAndDrop on this
// object's parent unless set.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class OrvoPickAndDrop;

class StopZoneMarks : public Behaviour {
  public:
    Ref<OrvoPickAndDrop> stop;
    std::vector<ObjectRef> hideOnArrival;

    void Start() override;
    void Update() override;
};

}  // namespace convoy
