#pragma once
// What the screen says while soldiers climb in: while a pick-up stop holds the vehicle and its
// passengers are on their way, `Panel` is shown with "Soldiers boarding: 2 of 3" (on board of all
// the stop sent, the general of level 4 included); it goes when the stop lets the vehicle go. The
// stops are the active pick-ups of the scene, looked at twice a second.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class OrvoPickAndDrop;

class BoardingCaption : public Behaviour {
  public:
    ObjectRef Panel;
    Ref<Text> Caption;

    void Start() override;
    void Update() override;

  private:
    Ref<OrvoPickAndDrop> stop_;  // the stop boarding now
    int total_ = 0;
    float look_ = 0;
    SceneComponents<OrvoPickAndDrop> stops_;  // walked again only when something joins the world
};

}  // namespace convoy
