#pragma once
// What a level gave, written onto its completion panel when the panel comes up: the time the
// level took (from its start, "Time 1:17"), the driving score ("Score 1000") and, where the mode
// pays (the career), the cash of the delivery ("Cash $250"; the cash line is hidden elsewhere).
// It sits on an object that is active from the level's start (the canvas), not on the panel.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class PlayerStats;

class LevelResults : public Behaviour {
  public:
    ObjectRef Panel;
    Ref<PlayerStats> Player;
    Ref<Text> TimeText;
    Ref<Text> ScoreText;
    Ref<Text> CashText;

    void Start() override;
    void Update() override;
    // Writes the results now.
    void Show();

    static std::string Clock(double seconds);  // 77.4 -> "1:17"

  private:
    double startedAt_ = 0;
    bool shown_ = false;
};

}  // namespace convoy
