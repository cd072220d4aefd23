#pragma once
// The minimap's blips. When it starts, the radar puts two copies of its blip template on each
// tracked object (children of it, so they ride along): the blip, shown while the object is
// within switchDistance of the radar, and the edge blip, shown in its place at the rim of that
// range, in the object's direction, while the object is farther. Shown means on the "Radar"
// layer, which the minimap camera draws; hidden means on "Invisible", which no camera draws. The
// blip and its child "radarSprite" always change layer together. The blips stay on their
// objects for as long as those live.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Radar : public Behaviour {
  public:
    std::vector<ObjectRef> trackedObjects;
    std::vector<ObjectRef> radarObjects;   // blip i belongs to trackedObjects[i]
    ObjectRef radarPrefab;                 // the blip template (with a child "radarSprite")
    std::vector<ObjectRef> borderObjects;  // edge blip i belongs to trackedObjects[i]
    float switchDistance = 0;
    Ref<Transform> helpTransform;

    void Start() override;
    void FixedUpdate() override;

  private:
    int radarLayer_ = 0;
    int invisibleLayer_ = 0;
};

}  // namespace convoy
