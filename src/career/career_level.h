#pragma once
// The career level of a driving scene, from the level the career menu stored ("LevelNumber"):
//  - before the in-level menu wakes, it tells the menu the level (which HUD panels show);
//  - on the level's first frame the bus stand chooses the first pick-up for a level in
//    firstLevel..lastLevel; any other level (a free roam, a run of its own) types freeText into
//    the objective panel instead;
//  - a clock (Timer) set here starts with StartClock (the objective's OK) and, run down, fails
//    the level ("You could'nt reach in time.");
//  - Complete() ends a run that has no drop-off stop of its own: the completion panel with the
//    time to spare, completionCash paid into "Cash", the game stopped;
//  - AddCash(n) pays a reward into "Cash" (a crate delivered);
//  - every frame the rating, the career cash and the delivery's earnings are written to their
//    labels.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class InGameMenu;
class AdvanceBusStopSelection;
class AdvanceObjectiveDisplay;
class Timer;
class Text;

class CareerLevel : public Behaviour {
  public:
    Ref<InGameMenu> Menu;
    Ref<AdvanceBusStopSelection> BusStand;
    int firstLevel = 1;
    int lastLevel = 10;
    Ref<AdvanceObjectiveDisplay> Description;
    std::string freeText;
    Ref<Timer> Clock;
    ObjectRef PlayerCharacter;
    Ref<Text> RatingText;
    Ref<Text> CashText;
    Ref<Text> EarnedText;
    ObjectRef HUD;
    ObjectRef PauseBtn;
    ObjectRef FailFamily;
    Ref<Text> ObjectiveFailText;
    ObjectRef ObjectiveClearedFamily;
    Ref<Text> CompleteText;
    int completionCash = 100;
    int LevelNumber = 0;
    bool clockRunning = false;
    bool finished = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartClock();
    void Complete();
    void AddCash(int amount);
    void TimeOver();
};

// A car that tails the player: its navigation agent heads for `target` (every repathSeconds)
// and keeps stoppingDistance of its own. Stopping its agent (isStopped) ends the chase.
class PursuitCar : public Behaviour {
  public:
    ObjectRef target;
    float repathSeconds = 0.5f;

    void FixedUpdate() override;

  private:
    float wait_ = 0;
};

}  // namespace convoy
