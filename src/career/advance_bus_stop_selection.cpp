#include "career/advance_bus_stop_selection.h"

#include "career/advance_pick_and_drop.h"
#include "flow/progress_keys.h"
#include "navigation/check_point_nav.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {
constexpr int kStops = 11;
constexpr float kEngineSpeedSetting = 1000;
}  // namespace

void AdvanceBusStopSelection::Start() {
    if (GameObject* player = PlayerCharacter.get())
        if (auto* engine = player->GetComponentInChildren<GasEngine>(true))
            engine->speed = kEngineSpeedSetting;
    if (int(BusStop.size()) < kStops)
        Debug::LogWarning("AdvanceBusStopSelection: \"" + gameObject().Path() + "\" lists " +
                          std::to_string(BusStop.size()) + " bus stops, fewer than " +
                          std::to_string(kStops));
}

GameObject* AdvanceBusStopSelection::Group(int i) const {
    GameObject* stop = i >= 0 && i < int(BusStop.size()) ? BusStop[size_t(i)].get() : nullptr;
    if (!stop || stop->transform().childCount() < 1) return nullptr;
    return &stop->transform().GetChild(0)->gameObject();
}

AdvancePickAndDrop* AdvanceBusStopSelection::Stop(int i) const {
    GameObject* group = Group(i);
    if (!group || group->transform().childCount() < 2) return nullptr;
    return group->transform().GetChild(1)->gameObject().GetComponent<AdvancePickAndDrop>();
}

void AdvanceBusStopSelection::PointArrowAt(GameObject* target) {
    if (CheckPointNav* nav = CheckPointNav::Of(PlayerCharacter.get()))
        nav->CheckPointToTarget = target;
}

void AdvanceBusStopSelection::BusStopToGo() {
    if (BusStop.empty()) {
        Debug::LogWarning("AdvanceBusStopSelection: no bus stops on \"" + gameObject().Path() +
                          "\"");
        return;
    }
    PickUpValue = Random::Range(0, int(BusStop.size()));
    PointArrowAt(BusStop[size_t(PickUpValue)].get());
    GameObject* group = Group(PickUpValue);
    AdvancePickAndDrop* stop = Stop(PickUpValue);
    if (!group || !stop) {
        Debug::LogWarning("AdvanceBusStopSelection: bus stop " + std::to_string(PickUpValue) +
                          " has no group with an AdvancePickAndDrop as its second child");
        return;
    }
    group->SetActive(true);
    stop->TYPE = "PickUp";
    PickUpPoint = BusStop[size_t(PickUpValue)];
    Debug::Log("AdvanceBusStopSelection: the first pick-up is \"" + stop->locationName + "\"");
    int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (level == 1 || level == 3) findNextPoint("DropOff");
}

std::string AdvanceBusStopSelection::findNextPoint(std::string type) {
    // Every stop but the first pick-up and those already served, drawn alike.
    std::vector<int> open;
    for (int i = 0; i < int(BusStop.size()); ++i) {
        AdvancePickAndDrop* s = Stop(i);
        if (i != PickUpValue && s && !s->checkedIn) open.push_back(i);
    }
    if (open.empty()) {
        Debug::LogWarning(
            "AdvanceBusStopSelection: every stop has been served; any but the "
            "first pick-up will do");
        for (int i = 0; i < int(BusStop.size()); ++i)
            if (i != PickUpValue && Stop(i)) open.push_back(i);
    }
    if (open.empty()) {
        Debug::LogWarning("AdvanceBusStopSelection: no stop to choose on \"" + gameObject().Path() +
                          "\"");
        return "";
    }
    DropPoint = open[size_t(Random::Range(0, int(open.size())))];
    DropOffPoint = Group(DropPoint);
    AdvancePickAndDrop* chosen = Stop(DropPoint);
    chosen->TYPE = type;
    if (AdvancePickAndDrop* first = Stop(PickUpValue)) first->DropOffPoint = DropOffPoint;

    PointArrowAt(BusStop[size_t(PickUpValue)].get());
    int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (level > 1 && level != 3) {
        if (GameObject* group = DropOffPoint.get()) group->SetActive(true);
        PointArrowAt(DropOffPoint.get());
    }
    Debug::Log("AdvanceBusStopSelection: next, " + type + " at \"" + chosen->locationName + "\"");
    return chosen->locationName;
}

CONVOY_COMPONENT(AdvanceBusStopSelection) {
    t.field("BusStop", &AdvanceBusStopSelection::BusStop,
            "the town's bus stops (11 or more): child 0 is the stop's group, whose child 1 "
            "carries its AdvancePickAndDrop");
    t.field("PlayerCharacter", &AdvanceBusStopSelection::PlayerCharacter,
            "the bus's root (its arrow and engine)");
    t.field("PickUpPoint", &AdvanceBusStopSelection::PickUpPoint, "the first pick-up chosen");
    t.field("DropOffPoint", &AdvanceBusStopSelection::DropOffPoint,
            "the group of the stop chosen last");
    t.field("DropPoint", &AdvanceBusStopSelection::DropPoint, "index of the stop chosen last");
    t.field("PickUpValue", &AdvanceBusStopSelection::PickUpValue,
            "index of the first pick-up (kept for the whole level)");
    t.field("PlayerSkin", &AdvanceBusStopSelection::PlayerSkin, "not used");
    t.field("ObjectiveFamilyText", &AdvanceBusStopSelection::ObjectiveFamilyText, "not used");
    t.field("PlayerBody1", &AdvanceBusStopSelection::PlayerBody1, "not used");
    t.field("PlayerBody2", &AdvanceBusStopSelection::PlayerBody2, "not used");
    t.field("Skin1", &AdvanceBusStopSelection::Skin1, "not used (material names)");
    t.field("Skin2", &AdvanceBusStopSelection::Skin2, "not used (material names)");
    t.field("Skin3", &AdvanceBusStopSelection::Skin3, "not used (material names)");
    t.op("BusStopToGo", &AdvanceBusStopSelection::BusStopToGo,
         "chooses the level's first pick-up at random and switches it on (in levels 1 and 3 its "
         "drop-off too)");
    t.op("findNextPoint", &AdvanceBusStopSelection::findNextPointOp,
         "chooses a further stop and gives it the TYPE named (\"PickUp\" or \"DropOff\")");
}

}  // namespace convoy
