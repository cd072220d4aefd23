#pragma once
// The 3D arrow riding on the player's vehicle. It knows nothing of missions: whoever owns the
// current objective (a stop, a checkpoint, a story script) writes CheckPointToTarget, and on
// every physics step the arrow turns its forward axis toward that object, world up as up. With
// no target it keeps its last orientation relative to the vehicle and just rides along. A
// target that is switched off still draws the arrow; the last writer wins.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class CheckPointNav : public Behaviour {
  public:
    ObjectRef CheckPointToTarget;

    void FixedUpdate() override;

    // The arrow in the hierarchy of `vehicle` (inactive children included), or nullptr.
    static CheckPointNav* Of(GameObject* vehicle);

  private:
    ObjectRef shown_;  // the target last turned to (for the log line when it changes)
};

}  // namespace convoy
