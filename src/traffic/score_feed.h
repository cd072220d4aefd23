#pragma once
// The road rules' score and the line on the HUD that says why it just changed ("+50 green light",
// "-100 left lane"). The lights and lanes change the truck's PlayerStats.SCORE only through
// ScoreFeed::Score, which also tells the feed of the scene (if there is one enabled): a change
// for the same reason within holdTime of the last adds to the line's sum, another reason starts
// a new line; holdTime after its last change the line is cleared.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class PlayerStats;
class Collider;
struct Collision;
class GameObject;

class ScoreFeed : public Behaviour {
  public:
    Ref<Text> label;
    float holdTime = 2.0f;

    // SCORE += delta on `stats`, shown with `reason` (a text that lives for the run, such as a
    // literal) on the scene's feed.
    static void Score(PlayerStats& stats, int delta, const char* reason);
    // The line shown now ("" when none).
    std::string line() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Show(int delta, const char* reason);
    const char* reason_ = nullptr;
    int sum_ = 0;
    float left_ = 0;
    bool shown_ = false;
};

// The player's truck is the object named "Big Rig": a collision with it is one with a collider
// on that object or on a body of that name (its colliders sit on children). The truck, or null.
GameObject* BigRigOf(const Collision& collision);

}  // namespace convoy
