#pragma once
// A route point: knows the point that comes after it (`nextPoint`, empty where the route ends).
// Walkers and traffic read nextPoint when they arrive. A junction lists several successors in
// `Directions` and, while RandomPoints is set, picks one of them at random every `Time` seconds
// of game time (the index of the pick is kept in `x`); a walker takes whichever successor the
// point holds at the moment it arrives. Whoever owns a route may set nextPoint and RandomPoints
// at any time (a pick-up stop does, to build its boarding route).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class AdvanceWayPoints : public Behaviour {
  public:
    std::vector<Ref<AdvanceWayPoints>> Directions;
    float radius = 10;  // size of the marker drawn by editors and debug views
    int Time = 5;
    int x = 0;
    bool RandomPoints = true;
    Ref<AdvanceWayPoints> nextPoint;

    void Awake() override;
    Routine changeCheckPoint();
};

}  // namespace convoy
