#include "career/find_another_bus_stop.h"

#include "career/advance_bus_stop_selection.h"
#include "career/advance_pick_and_drop.h"
#include "career/fares.h"
#include "flow/progress_keys.h"
#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

void FindAnotherBusStop::FindStop(int x) {
    if (x == 1) findStop = true;
    if (x == 0) findStop = false;
    GameObject* stand = BusStand.get();
    auto* selection = stand ? stand->GetComponent<AdvanceBusStopSelection>() : nullptr;
    if (!selection) {
        Debug::LogWarning("FindAnotherBusStop: no AdvanceBusStopSelection on BusStand of \"" +
                          gameObject().Path() + "\"");
        return;
    }
    std::string message = findStop ? "Pick passengers from " + selection->findNextPoint("PickUp")
                                   : "Drop passengers at " + selection->findNextPoint("DropOff");
    StartCoroutine(AdvancePickAndDrop::ObjectiveMessage(DisplayAnimatedObjectiveFamily,
                                                        DisplayObjectiveText, message),
                   "ObjectiveMessage");

    if (GameObject* panel = FindStopPanel.get()) {
        UITween* tween = panel->GetComponent<UITween>();
        if (tween)
            tween->Close();
        else
            panel->SetActive(false);
    }
    // The pause the panel asked for is over, also if it has not begun yet.
    StopCoroutine("PauseForNextStop");
    Time::SetTimeScale(1);
    if (GameObject* hud = HUD.get()) hud->SetActive(true);
    if (GameObject* pause = PauseBtn.get()) pause->SetActive(true);

    DropOffPoint = selection->DropLocation();
    if (GameObject* next = DropOffPoint.get()) next->SetActive(true);

    if (PlayerPrefs::GetInt(progress::kLevelNumber, 0) >= fares::kPaidFromLevel) {
        GameObject* from = StartLocation.get();
        GameObject* to = DropOffPoint.get();
        float distance =
            from && to ? Vector3::Distance(from->transform().position(), to->transform().position())
                       : 0.0f;
        StandardCharges = fares::StandardCharge(distance);
        AdvancePickAndDrop::AddCharge(ChargesText.get(), StandardCharges);
        if (GameObject* player = PlayerCharacter.get())
            if (auto* stats = player->GetComponent<PlayerStats>())
                stats->amountPaidFromLastStop = StandardCharges;
    }
}

CONVOY_COMPONENT(FindAnotherBusStop) {
    t.field("findStop", &FindAnotherBusStop::findStop,
            "the last choice was a pick-up (a drop-off before any)");
    t.field("FindStopPanel", &FindAnotherBusStop::FindStopPanel,
            "the choose-your-next-stop panel (UITween)");
    t.field("PlayerCharacter", &FindAnotherBusStop::PlayerCharacter,
            "the bus's root (PlayerStats)");
    t.field("StartLocation", &FindAnotherBusStop::StartLocation,
            "the stop that started last (the fare of the next leg is measured from it)");
    t.field("BusStand", &FindAnotherBusStop::BusStand, "carries the AdvanceBusStopSelection");
    t.field("DisplayAnimatedObjectiveFamily", &FindAnotherBusStop::DisplayAnimatedObjectiveFamily,
            "the short objective-message panel (UITween)");
    t.field("HUD", &FindAnotherBusStop::HUD, "the driving HUD, back once a stop is chosen");
    t.field("PauseBtn", &FindAnotherBusStop::PauseBtn, "the pause button, back likewise");
    t.field("DisplayObjectiveText", &FindAnotherBusStop::DisplayObjectiveText,
            "text of the short objective message");
    t.field("ChargesText", &FindAnotherBusStop::ChargesText,
            "the level's running total of charges (from level 5)");
    t.field("DropOffPoint", &FindAnotherBusStop::DropOffPoint, "the group of the stop just chosen");
    t.field("StandardCharges", &FindAnotherBusStop::StandardCharges,
            "the fare of the leg just chosen");
    t.op("FindStop", &FindAnotherBusStop::FindStop,
         "goes on to another stop: 1 a pick-up, 0 a drop-off, else the last kind");
}

}  // namespace convoy
