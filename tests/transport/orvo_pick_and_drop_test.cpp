#include "transport/orvo_pick_and_drop.h"

#include <cmath>

#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle.h"
#include "transport/advance_way_points.h"
#include "transport/test_soldier.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

class StopTest : public TransportScene {
  protected:
    void LoadLevel(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        PlayerPrefs::SetInt("LevelNo", level);
        Load();
        truck = Obj("Truck");
        body = truck->GetComponent<Rigidbody>();
        stats = truck->GetComponent<PlayerStats>();
        pickUp = Get<OrvoPickAndDrop>("PickUp");
        dropOff = Get<OrvoPickAndDrop>("DropOff");
    }
    // Puts the vehicle at the centre of a stop, moving at `speed` along +z.
    void PlaceAt(const char* stop, float speed) {
        truck->transform().SetPosition(Obj(stop)->transform().position());
        body->velocity = {0, 0, speed};
    }
    // Emptied entries are skipped and the order is kept, so index i is the place in the row. The
    // pointers don't own anything and go stale once a passenger is destroyed.
    std::vector<testSoldier*> Passengers() const {
        std::vector<testSoldier*> out;
        for (auto& p : pickUp->AI_Passenger)
            if (p) out.push_back(p->GetComponent<testSoldier>());
        return out;
    }
    GameObject* ArrowTarget() const { return CheckPointNav::Of(truck)->CheckPointToTarget.get(); }

    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
    PlayerStats* stats = nullptr;
    OrvoPickAndDrop* pickUp = nullptr;
    OrvoPickAndDrop* dropOff = nullptr;
};

TEST_F(StopTest, PassengersStandInARowAndTheArrowPointsAtTheActiveStop) {
    LoadLevel(1);
    auto row = Passengers();
    ASSERT_EQ(row.size(), 3u);
    Vector3 head = Obj("PickUp/Row")->transform().position();
    for (size_t i = 0; i < row.size(); ++i) {
        Vector3 p = row[i]->transform().position();
        // Places are one unit apart along world forward: the third passenger, i = 2, stands at
        // head + (0, 0, 2).
        EXPECT_NEAR(Vector3::Distance(p, head + Vector3::forward() * float(i)), 0, 1e-4) << i;
        EXPECT_EQ(row[i]->Role, "Passenger");
        EXPECT_FALSE(row[i]->MoveToSpecialPoint);
        EXPECT_TRUE(row[i]->gameObject().activeInHierarchy());
    }
    EXPECT_EQ(pickUp->Passengers, 3);
    Run(0.1);
    EXPECT_EQ(ArrowTarget(), Obj("PickUp"));
}

TEST_F(StopTest, CheckInOnlyAtRestAndOnlyForThePlayer) {
    LoadLevel(1);
    // A body without the "Player" tag resting in the volume never checks in.
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition(Obj("PickUp")->transform().position());
    car->AddComponent<Rigidbody>()->useGravity = false;
    car->AddComponent<BoxCollider>();
    Run(0.5);
    EXPECT_FALSE(pickUp->checkedIn);

    // Rolling through just above 1 m/s does nothing; 1 m/s exactly checks in on that step.
    PlaceAt("PickUp", 1.01f);
    Run(1.0);
    EXPECT_FALSE(pickUp->checkedIn);
    // The vehicle is still inside the volume after rolling about one unit, so the lower speed is
    // the sole change that lets it check in.
    body->velocity = {0, 0, 1.0f};
    Frame();
    EXPECT_TRUE(pickUp->checkedIn);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->velocity, Vector3::zero());
    EXPECT_FALSE(truck->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(Obj("Canvas/HUD")->activeSelf());
    EXPECT_TRUE(Obj("Canvas/Dummy")->activeSelf());
}

TEST_F(StopTest, BoardingTimelineAndRelease) {
    LoadLevel(1);
    auto row = Passengers();
    PlaceAt("PickUp", 0);
    ASSERT_TRUE(RunUntil([&] { return pickUp->checkedIn; }, 1));
    double t0 = Time::time();
    EXPECT_EQ(Played("Audio/VehicleDoorOpen"), 1);  // the truck opens up for them
    auto* camera = Get<SmoothFollow>("Main Camera");
    EXPECT_EQ(camera->angle, 180);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);

    // They set off one second apart; TotalPassangers counts each after its second.
    std::vector<double> setOff(row.size(), -1);
    std::vector<double> countedOff(row.size(), -1);
    double released = -1;
    std::vector<ObjectRef> refs;
    for (auto* s : row) refs.push_back(&s->gameObject());
    int lastCount = pickUp->Passengers;
    int maxTotal = 0;
    for (double t = 0; t < 30 && released < 0; t += kFrame) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (refs[i] && setOff[i] < 0 && row[i]->MoveToSpecialPoint)
                setOff[i] = Time::time() - t0;
        }
        if (pickUp->Passengers != lastCount) {
            countedOff[size_t(3 - pickUp->Passengers - 1)] = Time::time() - t0;
            lastCount = pickUp->Passengers;
        }
        maxTotal = std::max(maxTotal, stats->TotalPassangers);
        if (!Obj("PickUp")->activeSelf()) released = Time::time() - t0;
        Frame();
    }
    for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(setOff[i], double(i), kFrame * 1.5) << i;
    EXPECT_EQ(maxTotal, 3);
    ASSERT_GT(released, 0);
    // The count is checked from 3 s on, once a second: release on the first check after the last
    // passenger counted himself off.
    EXPECT_GE(released, 3 - kFrame);
    EXPECT_GE(released, countedOff[2] - 1e-6);
    EXPECT_LE(released - countedOff[2], 1 + kFrame * 1.5);
    for (auto& r : refs) EXPECT_FALSE(r) << "a passenger was not removed";
    EXPECT_EQ(Played("Audio/Board"), 3);  // each climbing in
    EXPECT_EQ(Played("Audio/VehicleDoorClose"), 1);

    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_TRUE(truck->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(Obj("Canvas/HUD")->activeSelf());
    EXPECT_EQ(camera->angle, 0);
    EXPECT_TRUE(Obj("DropOff")->activeSelf());
    Run(0.1);
    EXPECT_EQ(ArrowTarget(), Obj("DropOff"));
    // The door point now leads inside and nowhere else.
    auto* door = Get<AdvanceWayPoints>("Truck/Door");
    EXPECT_FALSE(door->RandomPoints);
    EXPECT_EQ(door->nextPoint.get(), Get<AdvanceWayPoints>("Truck/Inside"));
}

TEST_F(StopTest, LevelFourSeatsTheGeneralAfterTheRow) {
    LoadLevel(4);
    ASSERT_EQ(pickUp->Passengers, 4);
    GameObject* general = pickUp->AiGeneral.get();
    ASSERT_NE(general, nullptr);
    EXPECT_NE(general, Obj("Templates/General"));
    EXPECT_NEAR(Vector3::Distance(general->transform().position(),
                                  Obj("PickUp/Row")->transform().position()),
                0, 1e-4);
    auto* g = general->GetComponent<testSoldier>();
    ObjectRef generalRef = general;
    stats->TotalPassangers = 2;  // already on board before this stop
    PlaceAt("PickUp", 0);
    ASSERT_TRUE(RunUntil([&] { return pickUp->checkedIn; }, 1));
    double t0 = Time::time();
    ASSERT_TRUE(RunUntil([&] { return g->MoveToSpecialPoint; }, 5));
    // Three passengers leave at 0, 1 and 2 s, which puts the general at 3 s.
    EXPECT_NEAR(Time::time() - t0, 3, kFrame * 1.5);
    ASSERT_TRUE(RunUntil([&] { return !Obj("PickUp")->activeSelf(); }, 40));
    EXPECT_FALSE(generalRef);
    // Starting from 2, the stop leaves 3: the three of the row cancel out and the general adds
    // one.
    EXPECT_EQ(stats->TotalPassangers, 3);  // the general stays counted
}

TEST_F(StopTest, EmptyPickUpReleasesAtOnce) {
    LoadLevel(1);
    for (auto& p : pickUp->AI_Passenger) Destroy(p.get());
    // List and count are cleared together: the release waits for the count, so leaving it at 3
    // would hold the vehicle with nobody left to board.
    pickUp->AI_Passenger.clear();
    pickUp->Passengers = 0;
    PlaceAt("PickUp", 0);
    ASSERT_TRUE(RunUntil([&] { return pickUp->checkedIn; }, 1));
    // No frame is stepped here once check-in is seen, so the release can't have waited for the 3 s
    // check used with passengers.
    EXPECT_FALSE(Obj("PickUp")->activeSelf());
    EXPECT_TRUE(Obj("DropOff")->activeSelf());
    EXPECT_FALSE(body->isKinematic);
}

TEST_F(StopTest, LevelElevenCreatesNoPassengersAndOnlyPointsOn) {
    LoadLevel(11);
    EXPECT_EQ(Count("active", "Soldier"), 0);
    for (auto& p : pickUp->AI_Passenger) EXPECT_EQ(p.get(), Obj("Templates/Soldier"));
    PlaceAt("PickUp", 0);
    ASSERT_TRUE(RunUntil([&] { return pickUp->checkedIn; }, 1));
    Run(3);
    EXPECT_TRUE(body->isKinematic);  // held; nothing here releases it
    EXPECT_FALSE(Obj("DropOff")->activeSelf());
    EXPECT_EQ(Get<SmoothFollow>("Main Camera")->angle, 0);
}

struct DropCase {
    int level;
    const char* unlockedKey;  // nullptr: nothing unlocked
    bool panel;               // completion panel shown
    bool animated;            // through its tween
    bool controlsHidden;
    bool completed;  // "Completed" sent
    bool loadsSceneTwo;
};

class DropOffTest : public StopTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOffTest, CheckInByLevel) {
    const DropCase& c = GetParam();
    LoadLevel(c.level);
    // Swapping the stops by hand skips boarding, so the drop-off is tested on its own.
    Obj("PickUp")->SetActive(false);
    Obj("DropOff")->SetActive(true);
    PlaceAt("DropOff", 0.5f);
    Frame();
    Frame();
    if (c.loadsSceneTwo) {
        EXPECT_EQ(Count("scene_loaded", "\"index\":2"), 1);
        EXPECT_EQ(Count("analytics"), 0);
        EXPECT_EQ(Count("ads", "OnSuccess"), 0);
        return;
    }
    ASSERT_TRUE(dropOff->checkedIn);
    EXPECT_TRUE(body->isKinematic);
    // Checking three keys also catches the wrong level being unlocked: for level 4, LevelLocked5
    // must be 1 and the other two 0.
    for (const char* key : {"LevelLocked2", "LevelLocked5", "LevelLocked6"})
        EXPECT_EQ(PlayerPrefs::GetInt(key, 0),
                  c.unlockedKey && std::string(key) == c.unlockedKey ? 1 : 0)
            << key;
    EXPECT_EQ(Obj("Canvas/CompletePanel")->activeSelf(), c.panel);
    EXPECT_EQ(Count("tween", "CompletePanel"), c.animated ? 1 : 0);
    EXPECT_EQ(Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnSuccess\""),
              c.panel ? 2 : 0);
    EXPECT_EQ(Obj("Canvas/HUD/Controls")->activeSelf(), !c.controlsHidden);
    EXPECT_EQ(Count("analytics", "\"param\":\"Completed\""), c.completed ? 1 : 0);
    // The vehicle is kinematic in each case that gets here, but its constraints are frozen just
    // where the completion panel appears.
    EXPECT_EQ(body->constraints,
              c.panel ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None);
    EXPECT_EQ(Count("scene_loaded", "\"index\":2"), 0);
}

// Level 2 reports completion without a panel, level 5 shows the panel without its tween, and level
// 7 checks in but unlocks, shows and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Levels, DropOffTest,
    ::testing::Values(DropCase{0, "LevelLocked2", true, true, true, true, false},
                      DropCase{1, "LevelLocked2", true, true, true, true, false},
                      DropCase{2, nullptr, false, false, false, false, true},
                      DropCase{4, "LevelLocked5", true, true, false, true, false},
                      DropCase{5, "LevelLocked6", true, false, false, true, false},
                      DropCase{7, nullptr, false, false, false, false, false}));

}  // namespace
}  // namespace convoy::testing
