#include "career/advance_bus_stop_selection.h"

#include <set>

#include "career/advance_objective_display.h"
#include "career/find_another_bus_stop.h"
#include "career_scene.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"

namespace convoy::testing {
namespace {

class SelectionTest : public CareerScene {
  protected:
    int IndexOf(GameObject* group) {
        for (int i = 0; i < int(stand->BusStop.size()); ++i)
            if (stand->Group(i) == group) return i;
        return -1;
    }
    FindAnotherBusStop* finder() { return Get<FindAnotherBusStop>("Global Control"); }
};

TEST_F(SelectionTest, TheFirstPickUpAndInLevelsOneAndThreeItsDropOff) {
    for (int level : {1, 3, 2}) {
        SCOPED_TRACE(level);
        LoadLevel(level);
        Random::InitState(7 + uint64_t(level));
        stand->BusStopToGo();
        const int first = stand->PickUpValue;
        EXPECT_TRUE(stand->Group(first)->activeSelf());
        EXPECT_EQ(stand->Stop(first)->TYPE, "PickUp");
        EXPECT_EQ(ArrowTarget(), stand->BusStop[size_t(first)].get());
        int on = 0;
        for (int i = 0; i < 11; ++i) on += stand->Group(i)->activeSelf();
        EXPECT_EQ(on, 1) << "only the pick-up is on; a drop-off waits for it";
        if (level == 2) {
            EXPECT_FALSE(stand->Stop(first)->DropOffPoint);
            continue;
        }
        const int drop = stand->DropPoint;
        EXPECT_NE(drop, first);
        EXPECT_EQ(stand->Stop(drop)->TYPE, "DropOff");
        EXPECT_EQ(stand->Stop(first)->DropOffPoint.get(), stand->Group(drop));
    }
}

TEST_F(SelectionTest, TheNextStopIsNeverTheFirstPickUpNorAServedOne) {
    LoadLevel(4);
    Random::InitState(3);
    stand->BusStopToGo();
    const int first = stand->PickUpValue;
    std::set<int> served = {(first + 3) % 11, (first + 5) % 11, (first + 8) % 11};
    for (int s : served) stand->Stop(s)->checkedIn = true;
    std::set<int> chosen;
    for (int k = 0; k < 300; ++k) {
        std::string name = stand->findNextPoint(k % 2 ? "PickUp" : "DropOff");
        chosen.insert(stand->DropPoint);
        EXPECT_EQ(name, stand->Stop(stand->DropPoint)->locationName);
    }
    EXPECT_FALSE(chosen.count(first));
    for (int s : served) EXPECT_FALSE(chosen.count(s)) << s;
    EXPECT_EQ(chosen.size(), 7u);  // all the others, a stop chosen before included
    // From level 2 on (but 3) the stop chosen last is on and the arrow points at it.
    EXPECT_TRUE(stand->DropLocation()->activeSelf());
    EXPECT_EQ(ArrowTarget(), stand->DropLocation());
}

TEST_F(SelectionTest, ThePanelsChoiceRepeatsTheLastKindAndShowsTheFare) {
    LoadLevel(5);
    Random::InitState(11);
    stand->BusStopToGo();
    FindAnotherBusStop* f = finder();
    // Before any choice a button of another value picks a drop-off; 5 after 1 a pick-up.
    for (auto [x, type] : std::vector<std::pair<int, const char*>>{
             {5, "DropOff"}, {1, "PickUp"}, {5, "PickUp"}, {0, "DropOff"}, {7, "DropOff"}}) {
        f->FindStop(x);
        EXPECT_EQ(stand->Stop(stand->DropPoint)->TYPE, type) << x;
        EXPECT_EQ(f->DropOffPoint.get(), stand->DropLocation());
        EXPECT_TRUE(stand->DropLocation()->activeSelf());
    }

    // The fare of the leg from where the bus stands: 250 m pays 30, in levels 5 and on only.
    for (int level : {4, 5}) {
        LoadLevel(level);
        Get<Text>("UI/Charges")->SetText("");
        stand->PickUpValue = 0;
        for (int i = 1; i < 11; ++i) stand->Stop(i)->checkedIn = i != 4;  // only stop 4 is open
        GameObject* from = GameObject::Create("Where the bus stands");
        from->transform().SetPosition(stand->Group(4)->transform().position() + Vector3{0, 0, 250});
        finder()->StartLocation = from;
        finder()->FindStop(1);
        EXPECT_EQ(stand->DropPoint, 4);
        EXPECT_EQ(Label("UI/Charges"), level >= 5 ? "30" : "") << level;
        EXPECT_EQ(stats->amountPaidFromLastStop, level >= 5 ? 30 : 0) << level;
    }
}

TEST_F(SelectionTest, TheDescriptionTypesACharacterAtATimeAndStartsOverWhenAskedAgain) {
    LoadLevel(0);
    Obj("UI/Objective")->SetActive(true);
    auto* display = Get<AdvanceObjectiveDisplay>("UI/Objective/Description");
    auto* ok = Get<Button>("UI/Objective/OK");
    display->CreateAnim("Hello");
    std::vector<std::string> seen{""};
    for (int i = 0; i < 30 && display->IsAnimating; ++i) {
        Frame();
        if (Label("UI/Objective/Description") != seen.back())
            seen.push_back(Label("UI/Objective/Description"));
        EXPECT_EQ(ok->interactable, !display->IsAnimating);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "H", "He", "Hel", "Hell", "Hello"}));
    EXPECT_TRUE(ok->interactable);

    // Asked again halfway through a longer text, it types only the new one from its start.
    display->CreateAnim("A longer text");
    Run(0.2);
    display->CreateAnim("Hi");
    EXPECT_FALSE(ok->interactable);
    ASSERT_TRUE(RunUntil([&] { return !display->IsAnimating; }, 2));
    EXPECT_EQ(Label("UI/Objective/Description"), "Hi");
    EXPECT_EQ(display->LooP_Time, 2);
    EXPECT_TRUE(ok->interactable);
}

}  // namespace
}  // namespace convoy::testing
