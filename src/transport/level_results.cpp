#include "transport/level_results.h"

#include <cmath>
#include <string>

#include "flow/progress_keys.h"
#include "navigation/player_stats.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"

namespace convoy {

std::string LevelResults::Clock(double seconds) {
    long s = std::max(0L, long(std::floor(seconds)));
    std::string ss = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

void LevelResults::Start() {
    startedAt_ = Time::state().time.seconds();
}

void LevelResults::Update() {
    GameObject* panel = Panel.get();
    bool up = panel && panel->activeInHierarchy();
    if (up && !shown_) Show();
    shown_ = up;
}

void LevelResults::Show() {
    PlayerStats* stats = Player.get();
    if (Text* t = TimeText.get())
        t->SetText("Time  " + Clock(Time::state().time.seconds() - startedAt_));
    if (Text* t = ScoreText.get()) t->SetText("Score  " + std::to_string(stats ? stats->SCORE : 0));
    if (Text* t = CashText.get()) {
        bool pays = PlayerPrefs::GetString(progress::kGameMode, progress::kCampaign) ==
                    std::string(progress::kCareer);
        t->SetText(pays ? "Cash  $" + std::to_string(stats ? stats->currency : 0) : "");
        if (t->gameObject().activeSelf() != pays) t->gameObject().SetActive(pays);
    }
}

CONVOY_COMPONENT(LevelResults) {
    t.field("Panel", &LevelResults::Panel, "the completion panel; filled in when it comes up");
    t.field("Player", &LevelResults::Player, "the vehicle's status (score, delivery cash)");
    t.field("TimeText", &LevelResults::TimeText, "label for the time the level took");
    t.field("ScoreText", &LevelResults::ScoreText, "label for the driving score");
    t.field("CashText", &LevelResults::CashText,
            "label for the delivery's cash, shown only in the career");
    t.op("Show", &LevelResults::Show, "writes the results onto the labels now");
}

}  // namespace convoy
