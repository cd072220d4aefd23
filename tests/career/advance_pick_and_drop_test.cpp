#include "career/advance_pick_and_drop.h"

#include "career/advance_ai_character.h"
#include "career/advance_objective_display.h"
#include "career/find_another_bus_stop.h"
#include "career/fuel_burner.h"
#include "career_scene.h"
#include "navigation/smooth_follow.h"
#include "platform/nav/nav_mesh_agent.h"

namespace convoy::testing {
namespace {

class CareerStopTest : public CareerScene {
  protected:
    // The passengers a stop made (its templates are not among them).
    std::vector<AdvanceAICharacter*> Row(AdvancePickAndDrop* stop) {
        std::vector<AdvanceAICharacter*> out;
        for (auto& p : stop->AI_Passenger)
            if (p) out.push_back(p->GetComponent<AdvanceAICharacter>());
        return out;
    }
    float Angle() { return Get<SmoothFollow>("Main Camera")->angle; }
};

TEST_F(CareerStopTest, APickUpPutsItsRowOutAndTypesTheLevelsDescription) {
    LoadLevel(5);
    Obj("UI/Objective")->SetActive(true);  // the in-level menu opens it as the level starts
    AdvancePickAndDrop* park = SwitchOn("Park", "PickUp");
    auto row = Row(park);
    ASSERT_EQ(row.size(), 3u);
    const Vector3 head = Obj("Stops/Park/Group/Points/Row")->transform().position();
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_LT(
            Vector3::Distance(row[i]->transform().position(), head + Vector3::forward() * float(i)),
            0.01f)  // stood on the navigation mesh
            << i;
        EXPECT_EQ(row[i]->CharacterType, "Passenger");
        EXPECT_FALSE(row[i]->AllowedToWalk);
        EXPECT_EQ(row[i]->AICharacterBusStop.get(), &park->gameObject());
        EXPECT_TRUE(row[i]->gameObject().activeInHierarchy());
    }
    EXPECT_EQ(park->Passengers, 3);
    EXPECT_EQ(park->gameObject().tag, "PickUp");
    EXPECT_EQ(ArrowTarget(), &park->gameObject());
    EXPECT_EQ(Get<FindAnotherBusStop>("Global Control")->StartLocation.get(), &park->gameObject());
    const std::string description = AdvancePickAndDrop::Description(5) + "Park";
    auto* typing = Get<AdvanceObjectiveDisplay>("UI/Objective/Description");
    ASSERT_TRUE(RunUntil([&] { return !typing->IsAnimating; }, 20));
    EXPECT_EQ(Label("UI/Objective/Description"), description);

    // Level 11: no one waits, nothing is typed, and a check-in boards no one.
    LoadLevel(11);
    AdvancePickAndDrop* zoo = SwitchOn("Zoo", "PickUp");
    for (auto& p : zoo->AI_Passenger) EXPECT_EQ(p.get(), Obj("Templates/Person"));
    Run(1);
    EXPECT_EQ(Label("UI/Objective/Description"), "");
    ParkAt(zoo);
    Run(5);
    EXPECT_TRUE(zoo->checkedIn);
    EXPECT_TRUE(Group("Zoo")->activeSelf());
    EXPECT_EQ(stats->TotalPassangers, 0);
}

// The charge of a pick-up by the distance the bus came from, paid from level 5 on; the charges
// label shows the level's running total.
TEST_F(CareerStopTest, APickUpChargesByTheDistanceFromLevelFiveOn) {
    struct Case {
        int level;
        float distance;
        int charge;
    } cases[] = {{5, 650, 90}, {5, 700, 90}, {5, 700.5f, 100}, {6, 250, 30},
                 {5, 60, 15},  {4, 650, 0},  {1, 800, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.distance) + " m");
        LoadLevel(c.level);
        Get<Text>("UI/Charges")->SetText(c.level >= 5 ? "40" : "");
        AdvancePickAndDrop* stop = StopOf("Museum");
        bus->transform().SetPosition(stop->transform().position() - Vector3{0, 0, c.distance});
        SwitchOn("Museum", "PickUp");
        ParkAt(stop);
        ASSERT_TRUE(RunUntil([&] { return stop->checkedIn; }, 1));
        EXPECT_EQ(stats->currency, c.charge);
        EXPECT_EQ(stats->amountPaidFromLastStop, c.charge);
        EXPECT_EQ(Label("UI/Charges"), c.level >= 5 ? std::to_string(40 + c.charge) : "");
    }
}

TEST_F(CareerStopTest, BoardingInLevelOneThenTheDropOffChosenWithIt) {
    LoadLevel(1);
    AdvancePickAndDrop* school = SwitchOn("School", "PickUp");
    school->DropOffPoint = Group("Zoo");
    StopOf("Zoo")->TYPE = "DropOff";
    auto row = Row(school);
    std::vector<ObjectRef> people;
    for (auto* p : row) people.emplace_back(&p->gameObject());

    // Too fast does nothing; at rest it checks in once.
    ParkAt(school, 1.5f);
    Run(0.5);
    EXPECT_FALSE(school->checkedIn);
    body->velocity = {0, 0, 1.0f};
    Frame();
    ASSERT_TRUE(school->checkedIn);
    const double t0 = Time::time();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(Obj("Big Rig/Body Collider")->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(Obj("Big Rig/Seated")->activeSelf());
    Frame();
    EXPECT_EQ(Angle(), 180);
    EXPECT_EQ(Label("UI/Time"), "Done");

    // One passenger set off each second; each counts after its second.
    std::vector<double> setOff(3, -1);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (people[i] && setOff[i] < 0 && row[i]->AllowedToWalk)
                    setOff[i] = Time::time() - t0;
            return !Group("School")->activeSelf();
        },
        20))
        << "boarding never ended; " << school->Passengers << " still to board";
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(setOff[i], double(i), 0.05) << i;
    for (auto& p : people) EXPECT_FALSE(p) << "a passenger is still about";
    EXPECT_EQ(stats->TotalPassangers, 3);
    EXPECT_EQ(stats->SCORE, 1300);
    EXPECT_EQ(stats->Rating, 15);
    EXPECT_EQ(Label("UI/Passengers"), "3");
    EXPECT_TRUE(Obj("Big Rig/Body Collider")->GetComponent<Collider>()->enabled());
    EXPECT_FALSE(Obj("Big Rig/Seated")->activeSelf());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(Angle(), 0);
    EXPECT_TRUE(Group("Zoo")->activeSelf());
    EXPECT_EQ(Label("UI/Message/Text"), "Drop Passengers Zoo");
    EXPECT_TRUE(Obj("UI/Message")->activeSelf());
    Frame();
    EXPECT_EQ(ArrowTarget(), &StopOf("Zoo")->gameObject());  // the drop-off points at itself
    // The message closes after 3 s though its stop is off by then.
    Run(3.1);
    EXPECT_FALSE(Obj("UI/Message")->activeSelf());
}

TEST_F(CareerStopTest, FromLevelTwoTheNextStopPanelPausesTheGame) {
    LoadLevel(2);
    AdvancePickAndDrop* harbour = SwitchOn("Harbour", "PickUp");
    ParkAt(harbour);
    ASSERT_TRUE(RunUntil([&] { return !Group("Harbour")->activeSelf(); }, 20));
    EXPECT_TRUE(Obj("UI/NextStop")->activeSelf());
    EXPECT_FALSE(Obj("UI/HUD")->activeSelf());
    EXPECT_FALSE(Obj("UI/Pause")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Run(1.1);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Get<FindAnotherBusStop>("Global Control")->FindStop(0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Obj("UI/HUD")->activeSelf());
    EXPECT_TRUE(Obj("UI/Pause")->activeSelf());
    GameObject* next = stand->DropLocation();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeSelf());
    auto* chosen = next->transform().GetChild(1)->gameObject().GetComponent<AdvancePickAndDrop>();
    EXPECT_EQ(chosen->TYPE, "DropOff");
    EXPECT_EQ(Label("UI/Message/Text"), "Drop passengers at " + chosen->locationName);
}

// What a drop-off pays into "Cash": the charges collected, the score bonus from level 5, less
// the fuel burnt from level 6, halved (level 7) or lost (level 8) below a rating of 0.
TEST_F(CareerStopTest, TheDropOffPaysTheDeliveryByTheLevelsRules) {
    struct Case {
        int level, charges, score, fuel, rating, cash;
    } cases[] = {
        {5, 90, 1500, 30, -5, 190},  // bonus 100; fuel and rating do not count yet
        {5, 90, 1501, 0, 0, 290},    // bonus 200
        {5, 0, 1000, 0, 0, 0},       // no bonus at exactly 1000
        {6, 90, 1401, 20, 0, 170},   // 90 + 100 - 20
        {7, 60, 1301, 0, -1, 67},    // (60 + 75) / 2
        {7, 60, 1301, 0, 0, 135},   {8, 60, 1301, 0, -1, 0},
        {8, 60, 1301, 0, 0, 135},   {4, 90, 1600, 10, 0, 90},  // before level 5 no bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayerPrefs::SetInt("Cash", 1000);
        LoadLevel(c.level);
        AdvancePickAndDrop* zoo = SwitchOn("Zoo", "DropOff");
        stats->currency = c.charges;
        stats->SCORE = c.score;
        stats->Rating = c.rating;
        bus->GetComponent<FuelBurner>()->burnt = float(c.fuel) + 0.5f;
        ParkAt(zoo);
        ASSERT_TRUE(RunUntil([&] { return zoo->checkedIn; }, 1));
        EXPECT_EQ(PlayerPrefs::GetInt("Cash", 0), 1000 + c.cash);
        EXPECT_EQ(stats->currency, c.cash);
    }
}

TEST_F(CareerStopTest, AnEmptyBusStillCompletesTheLevelAfterThreeSeconds) {
    LoadLevel(3);
    AdvancePickAndDrop* zoo = SwitchOn("Zoo", "DropOff");
    EXPECT_EQ(zoo->gameObject().tag, "DropOff");
    ParkAt(zoo);
    ASSERT_TRUE(RunUntil([&] { return zoo->checkedIn; }, 1));
    const double t0 = Time::time();
    ASSERT_TRUE(RunUntil([&] { return Obj("UI/Complete")->activeSelf(); }, 5));
    EXPECT_NEAR(Time::time() - t0, 3.0, 0.05);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked2", 0), 1);  // build index 1, plus 1
    EXPECT_FALSE(Obj("UI/HUD")->activeSelf());
    EXPECT_FALSE(Obj("UI/Pause")->activeSelf());
}

TEST_F(CareerStopTest, PassengersGetOffOneASecondAtTheDropOff) {
    LoadLevel(5);
    AdvancePickAndDrop* zoo = SwitchOn("Zoo", "DropOff");
    stats->TotalPassangers = 2;
    ParkAt(zoo);
    ASSERT_TRUE(RunUntil([&] { return zoo->checkedIn; }, 1));
    Frame();
    EXPECT_EQ(Angle(), 180);
    Run(1.0);
    EXPECT_EQ(stats->TotalPassangers, 1);
    Run(1.0);
    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_EQ(stats->SCORE, 1200);
    EXPECT_EQ(stats->Rating, 10);
    EXPECT_EQ(Label("UI/Passengers"), "0");
    // The people walk off towards the kerb and leave.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (GameObject* go : Engine::Current().LiveObjects())
                if (go->name.find("leaving") != std::string::npos && !go->destroyed()) return false;
            return true;
        },
        10));
    EXPECT_TRUE(RunUntil([&] { return Obj("UI/Complete")->activeSelf(); }, 4));
}

TEST_F(CareerStopTest, TheCountdownWaitsForTheObjectiveAndEndsAtCheckIn) {
    LoadLevel(5);
    Obj("UI/Objective")->SetActive(true);
    AdvancePickAndDrop* park = SwitchOn("Park", "PickUp");
    Run(1);
    EXPECT_EQ(park->maxTime, AdvancePickAndDrop::kStartTime);
    Obj("UI/Objective")->SetActive(false);
    Run(1);
    EXPECT_NEAR(park->maxTime, AdvancePickAndDrop::kStartTime - 1, 0.03);
    EXPECT_EQ(Label("UI/Time"), "9999");

    park->maxTime = 0.05f;
    Run(0.1);
    EXPECT_EQ(Label("UI/Time"), "Time over");
    EXPECT_EQ(Label("UI/Fail/Reason"), "You could'nt reach in time.");
    EXPECT_TRUE(Obj("UI/Fail")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace convoy::testing
