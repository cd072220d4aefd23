#pragma once
// The passengers' view of the driving: from level 3 on ("LevelNumber"), every knock of the bus
// against something solid (anything but the ground and the roads) at `minSpeed` or more lowers
// PlayerStats.Rating by `penalty`. Knocks against one object within `repeatSeconds` of each
// other count once (a scrape along a wall is one knock).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class CollisionRating : public Behaviour {
  public:
    int penalty = 10;
    float minSpeed = 1.5f;
    float repeatSeconds = 1.0f;
    int fromLevel = 3;
    int LevelNumber = 0;
    int knocks = 0;  // knocks counted so far

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    struct Last {
        ObjectId object;
        double time;
    };
    std::vector<Last> recent_;
};

}  // namespace convoy
