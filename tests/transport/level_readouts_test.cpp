// What a transport level shows the player around its stops: the boarding caption, the stop's
// marks stepping aside once the vehicle is in, and the results on the completion panel.
#include <string>

#include "navigation/player_stats.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "transport/boarding_caption.h"
#include "transport/level_results.h"
#include "transport/orvo_pick_and_drop.h"
#include "transport/stop_zone_marks.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

class LevelReadouts : public TransportScene {
  protected:
    void LoadLevel(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        Load();
        truck = Obj("Truck");
        pickUp = Get<OrvoPickAndDrop>("PickUp");
    }
    void ArriveAt(const char* stop) {
        truck->transform().SetPosition(Obj(stop)->transform().position());
        truck->GetComponent<Rigidbody>()->velocity = Vector3::zero();
    }
    static Text* Label(const char* name, GameObject* parent) {
        return GameObject::Create(name, &parent->transform())->AddComponent<Text>();
    }
    GameObject* truck = nullptr;
    OrvoPickAndDrop* pickUp = nullptr;
};

TEST_F(LevelReadouts, TheCaptionCountsTheSoldiersOnBoardWhileTheyBoard) {
    LoadLevel(4);  // three soldiers and the general
    GameObject* holder = GameObject::Create("Boarding");
    GameObject* panel = GameObject::Create("Panel", &holder->transform());
    auto* caption = holder->AddComponent<BoardingCaption>();
    caption->Panel = panel;
    caption->Caption = Label("Text", panel);
    Run(0.5);
    EXPECT_FALSE(panel->activeSelf());  // nobody boarding yet

    ArriveAt("PickUp");
    std::vector<std::string> seen;
    bool released = false;
    for (double t = 0; t < 40 && !released; t += kFrame) {
        Frame();
        if (panel->activeSelf() && (seen.empty() || seen.back() != caption->Caption->text))
            seen.push_back(caption->Caption->text);
        released = !Obj("PickUp")->activeSelf();
    }
    ASSERT_TRUE(released);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Soldiers boarding: 0 of 4", "Soldiers boarding: 1 of 4",
                                        "Soldiers boarding: 2 of 4", "Soldiers boarding: 3 of 4",
                                        "Soldiers boarding: 4 of 4"}));
    Run(0.5);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LevelReadouts, AStopsVolumeAndMarkerGoOnceTheVehicleIsInItsFloorStays) {
    LoadLevel(1);
    GameObject* zone = GameObject::Create("Zone", &Obj("PickUp")->transform());
    GameObject* volume = GameObject::Create("Volume", &zone->transform());
    GameObject* marker = GameObject::Create("Marker", &zone->transform());
    GameObject* floor = GameObject::Create("Floor", &zone->transform());
    zone->AddComponent<StopZoneMarks>()->hideOnArrival = {volume, marker};
    Run(0.5);
    EXPECT_TRUE(volume->activeSelf() && marker->activeSelf());
    ArriveAt("PickUp");
    ASSERT_TRUE(RunUntil([&] { return pickUp->checkedIn; }, 1));
    Frame();
    EXPECT_FALSE(volume->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_TRUE(floor->activeSelf());
}

TEST_F(LevelReadouts, TheCompletionPanelShowsTimeAndScoreAndCashOnlyInTheCareer) {
    for (const char* mode : {"Campaign", "Career"}) {
        SCOPED_TRACE(mode);
        PlayerPrefs::SetString("GameMode", mode);
        LoadLevel(1);
        GameObject* panel = Obj("Canvas/CompletePanel");
        auto* results = Obj("Canvas")->AddComponent<LevelResults>();
        results->Panel = panel;
        results->Player = truck->GetComponent<PlayerStats>();
        results->TimeText = Label("Time", panel);
        results->ScoreText = Label("Score", panel);
        results->CashText = Label("Cash", panel);
        Frame();
        truck->GetComponent<PlayerStats>()->currency = 250;
        Run(2);
        ArriveAt("DropOff");
        Obj("DropOff")->SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return panel->activeInHierarchy(); }, 2));
        Frame();
        EXPECT_EQ(results->TimeText->text, "Time  0:02");
        EXPECT_EQ(results->ScoreText->text, "Score  1000");
        bool career = std::string(mode) == "Career";
        EXPECT_EQ(results->CashText->gameObject().activeSelf(), career);
        if (career) {
            EXPECT_EQ(results->CashText->text, "Cash  $250");
        }
    }
    struct Case {
        double seconds;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{59.99, "0:59"}, Case{77.4, "1:17"},
                          Case{600, "10:00"}, Case{-3, "0:00"}})
        EXPECT_EQ(LevelResults::Clock(c.seconds), c.shown) << c.seconds;
}

}  // namespace
}  // namespace convoy::testing
