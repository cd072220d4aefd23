#pragma once
// A scene that serves two modes (the campaign's drives and the bus career share the world map)
// keeps each mode's objects under its own root. When the scene starts, this switches on the root
// of the mode being played — the preferences string "GameMode": "Career", else the campaign —
// and switches the other off. Both roots are saved switched off, so nothing of the mode not
// played ever wakes up.
//
// A few shared objects outside the roots may serve one mode only (the campaign's camera or pause
// button beside the career's own): listed in CampaignOnly or CareerOnly, they are switched off
// when the other mode is played and left as the scene has them otherwise.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class GameModeRoots : public Behaviour {
  public:
    ObjectRef Campaign;
    ObjectRef Career;
    std::vector<ObjectRef> CampaignOnly;
    std::vector<ObjectRef> CareerOnly;

    void Awake() override;
};

}  // namespace convoy
