#pragma once
// Level set-up of the transport levels. levelLoader, when created, reads "LevelNumber" and
// places the level: of the per-level children of StartPoint, EndPoint and PickUpPoint (child 0
// for level 1, 1 for level 2, 2 for level 3) it switches on the level's start and pick-up,
// moves the vehicle to the start (keeping its rotation) and fills its fuel. Every other child
// stays off; the end points wait for their pick-up to switch them on. Other levels select
// nothing: the vehicle stays where the scene put it and IsLevelActive stays false.
//
// StartEndPoint holds two lists of points; GetNextCheckPoint switches on one of the first five
// end points at random.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class levelLoader : public Behaviour {
  public:
    int LevelNumber = 0;
    ObjectRef StartPoint;
    ObjectRef EndPoint;
    ObjectRef PickUpPoint;
    ObjectRef Playercharacter;
    bool IsLevelActive = false;

    void Awake() override;
    void LoadLevel(int level);
    // The start point the last LoadLevel put the vehicle at; null when it placed none.
    GameObject* PlacedStartPoint() const { return placedStart_.get(); }

  private:
    ObjectRef placedStart_;
};

class StartEndPoint : public Behaviour {
  public:
    std::vector<ObjectRef> StartPoints;
    std::vector<ObjectRef> EndPoints;

    const std::vector<ObjectRef>& GetStartPoints() const { return StartPoints; }
    const std::vector<ObjectRef>& GetEndPoints() const { return EndPoints; }
    // Switches on one of EndPoints[0..4] (uniformly; fewer when the list is shorter). Returns it.
    GameObject* GetNextCheckPoint();
    void GetNextCheckPointOp() { GetNextCheckPoint(); }
};

}  // namespace convoy
