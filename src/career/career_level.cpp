#include "career/career_level.h"

#include <cstdio>

#include "career/advance_bus_stop_selection.h"
#include "career/advance_objective_display.h"
#include "career/timer.h"
#include "flow/in_game_menu.h"
#include "flow/progress_keys.h"
#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "platform/ui/text.h"

namespace convoy {

namespace {
void Show(const ObjectRef& o, bool on) {
    if (GameObject* go = o.get(); go && go->activeSelf() != on) go->SetActive(on);
}
void Write(Text* label, const std::string& text) {
    if (label && label->text != text) label->SetText(text);
}
std::string ClockReading(float seconds) {
    int s = seconds > 0 ? int(seconds) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}
}  // namespace

void CareerLevel::Awake() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (InGameMenu* menu = Menu.get()) menu->LevelNumber = LevelNumber;
}

void CareerLevel::Start() {
    if (LevelNumber >= firstLevel && LevelNumber <= lastLevel && BusStand) {
        Debug::Log("CareerLevel: career level " + std::to_string(LevelNumber) + " starts");
        BusStand->BusStopToGo();
    } else if (AdvanceObjectiveDisplay* display = Description.get()) {
        Debug::Log("CareerLevel: level " + std::to_string(LevelNumber) +
                   " has no deliveries; the town is the player's");
        display->CreateAnim(freeText);
    }
}

void CareerLevel::Update() {
    GameObject* player = PlayerCharacter.get();
    auto* stats = player ? player->GetComponent<PlayerStats>() : nullptr;
    if (stats) {
        Write(RatingText.get(), "Rating " + std::to_string(stats->Rating));
        Write(EarnedText.get(), "$" + std::to_string(stats->currency));
    }
    Write(CashText.get(), "$" + std::to_string(PlayerPrefs::GetInt(progress::kCash, 0)));
    if (Timer* clock = Clock.get(); clock && clockRunning && !finished && !clock->allowTimer)
        TimeOver();
}

void CareerLevel::StartClock() {
    if (Timer* clock = Clock.get(); clock && !clockRunning && !finished) {
        clockRunning = true;
        clock->allowTimer = true;
    }
}

void CareerLevel::TimeOver() {
    finished = true;
    Write(ObjectiveFailText.get(), "You could'nt reach in time.");
    Show(HUD, false);
    Show(PauseBtn, false);
    Show(FailFamily, true);
    Debug::Log("CareerLevel: the clock ran out");
    Time::SetTimeScale(0);
}

void CareerLevel::Complete() {
    if (finished) return;
    finished = true;
    Timer* clock = Clock.get();
    if (clock) clock->allowTimer = false;
    std::string spare = clock ? " with " + ClockReading(clock->Level_clockTime) + " to spare" : "";
    Write(CompleteText.get(),
          "Delivered" + spare + ". You earned $" + std::to_string(completionCash) + ".");
    PlayerPrefs::SetInt(progress::kCash, PlayerPrefs::GetInt(progress::kCash, 0) + completionCash);
    Show(HUD, false);
    Show(PauseBtn, false);
    Show(ObjectiveClearedFamily, true);
    Debug::Log("CareerLevel: the run is complete" + spare);
    Time::SetTimeScale(0);
}

void CareerLevel::AddCash(int amount) {
    PlayerPrefs::SetInt(progress::kCash, PlayerPrefs::GetInt(progress::kCash, 0) + amount);
    Application::ShowToast("+$" + std::to_string(amount) + " cash");
}

void PursuitCar::FixedUpdate() {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    GameObject* chased = target.get();
    if (!agent || !chased || agent->isStopped) return;
    wait_ -= Time::fixedDeltaTime();
    if (wait_ > 0) return;
    wait_ = repathSeconds;
    agent->SetDestination(chased->transform().position());
}

CONVOY_COMPONENT(CareerLevel) {
    t.field("Menu", &CareerLevel::Menu, "the in-level menu, told the level before it wakes");
    t.field("BusStand", &CareerLevel::BusStand,
            "the bus stand whose BusStopToGo starts a level's deliveries");
    t.field("firstLevel", &CareerLevel::firstLevel, "first level with deliveries");
    t.field("lastLevel", &CareerLevel::lastLevel, "last level with deliveries");
    t.field("Description", &CareerLevel::Description,
            "the objective panel's typewriter (AdvanceObjectiveDisplay)");
    t.field("freeText", &CareerLevel::freeText, "typed there for a level without deliveries");
    t.field("Clock", &CareerLevel::Clock, "the run's clock (Timer); none: no time limit");
    t.field("PlayerCharacter", &CareerLevel::PlayerCharacter, "the bus's root (PlayerStats)");
    t.field("RatingText", &CareerLevel::RatingText, "\"Rating \" and the passengers' rating");
    t.field("CashText", &CareerLevel::CashText, "\"$\" and the career cash (\"Cash\")");
    t.field("EarnedText", &CareerLevel::EarnedText, "\"$\" and what the delivery has earned");
    t.field("HUD", &CareerLevel::HUD, "the driving HUD");
    t.field("PauseBtn", &CareerLevel::PauseBtn, "the pause button");
    t.field("FailFamily", &CareerLevel::FailFamily, "the level-failed panel");
    t.field("ObjectiveFailText", &CareerLevel::ObjectiveFailText, "its reason line");
    t.field("ObjectiveClearedFamily", &CareerLevel::ObjectiveClearedFamily,
            "the level-complete panel");
    t.field("CompleteText", &CareerLevel::CompleteText, "its message (Complete)");
    t.field("completionCash", &CareerLevel::completionCash, "cash a completed run pays");
    t.field("LevelNumber", &CareerLevel::LevelNumber, "\"LevelNumber\", read when created");
    t.field("clockRunning", &CareerLevel::clockRunning, "the clock has been started");
    t.field("finished", &CareerLevel::finished, "the run is over (completed or failed)");
    t.op("StartClock", &CareerLevel::StartClock, "starts the run's clock");
    t.op("Complete", &CareerLevel::Complete,
         "completes a run without a drop-off: panel, cash, game stopped");
    t.op("AddCash", &CareerLevel::AddCash, "pays a reward into the career cash");
    t.op("TimeOver", &CareerLevel::TimeOver, "fails the level: the time is up");
}

CONVOY_COMPONENT(PursuitCar) {
    t.field("target", &PursuitCar::target, "the object chased (the bus)");
    t.field("repathSeconds", &PursuitCar::repathSeconds, "seconds between two new destinations");
}

}  // namespace convoy
