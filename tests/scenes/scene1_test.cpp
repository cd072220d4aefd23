// Scene 1, the world map's campaign drives, played as the game ships it: in process for what the
// transcript does not show (positions, the camera, the passengers), and through convoy-sim with
// the autopilot for the story of a level as the acceptance interface tells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "sim_run.h"
#include "story/level_1_struct.h"
#include "support/asset_roots.h"
#include "support/world.h"
#include "transport/orvo_pick_and_drop.h"
#include "transport/test_soldier.h"

namespace convoy {
namespace {

using support::Obj;

namespace fs = std::filesystem;
// Simulated seconds per frame. RunUntil counts its limit in these, so a limit of 60 is about 3600
// frames however long they take to compute.
constexpr double kFrame = 1.0 / 60;
const char* kTruck = "Campaign/Big Rig";
const char* kPickUp = "Campaign/Pick Up Points/Level1 PickUp";
const char* kDropOff = "Campaign/End Points/Level1 DropOff";

class Scene1 : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
    }
    void TearDown() override {
        Autopilot::Get().SetEnabled(false);
        Autopilot::Get().Reset();
        Time::SetTimeScale(1);
    }
    void LoadLevel(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        PlayerPrefs::SetInt("LevelNo", level);
        std::string err;
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        engine.Frame(kFrame);
        truck = Obj(kTruck);
        ASSERT_NE(truck, nullptr);
        stats = truck->GetComponent<PlayerStats>();
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }
    // Checked in at a drop-off while the passengers still talk: the truck stays put, the chat
    // goes on with its Next shown, and the level ends only once the chat is over.
    void ExpectHeldUntilTheChatEnds() {
        GameObject* next = Obj("Campaign/Story UI/MessagePanel/Next");
        GameObject* done = Obj("Canvas/CompletePanel");
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->activeInHierarchy()) << "no chat to wait for at the drop-off";
        EXPECT_FALSE(done->activeSelf());
        const Vector3 parked = truck->transform().position();
        float drift = 0;
        bool nextWhileWaiting = true, endedDuringChat = false;
        auto* chat = Obj("Campaign/Story UI")->GetComponent<Level_1_Struct>();
        ASSERT_TRUE(chat->chatPlaying);
        ASSERT_TRUE(RunUntil(
            [&] {
                drift = std::max(drift, Vector3::Distance(truck->transform().position(), parked));
                if (chat->chatPlaying && !next->activeSelf()) nextWhileWaiting = false;
                if (done->activeSelf() && chat->chatPlaying) endedDuringChat = true;
                return done->activeSelf();
            },
            60))
            << "the level never ended after the chat";
        EXPECT_LT(drift, 0.3f);
        EXPECT_TRUE(nextWhileWaiting);
        EXPECT_FALSE(endedDuringChat);
        EXPECT_FALSE(next->activeSelf());
        EXPECT_FALSE(Obj("Campaign/Story UI/MessagePanel")->activeSelf() &&
                     Obj("Campaign/Story UI/MessagePanel")->GetComponent<UITween>()->isOpen());
    }
    // The player reads the briefing and presses its OK, which gives the truck back.
    void PressObjectiveOk() {
        auto* ok = Obj("Campaign/Story UI/ObjectivePanel/OK");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(RunUntil([&] { return ok->GetComponent<Image>()->enabled(); }, 10));
        ASSERT_TRUE(ok->GetComponent<Button>()->Click());
        engine.Frame(kFrame);
    }
    Engine engine;
    GameObject* truck = nullptr;
    PlayerStats* stats = nullptr;
    double loadMs = 0;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_F(Scene1, LevelOneStartsAtItsStartWithTheRowWaiting) {
    LoadLevel(1);
    // Goes into the test report as a figure to follow; nothing is asserted about it.
    RecordProperty("scene1_load_ms", std::to_string(loadMs));
    EXPECT_TRUE(Obj("Campaign")->activeSelf());
    EXPECT_FALSE(Obj("Career")->activeSelf());
    Vector3 start = Obj("Campaign/Start Points/Level1 Start")->transform().position();
    EXPECT_LT(Vector3::Distance(truck->transform().position(), start), 0.5f);
    EXPECT_EQ(stats->FUEL, 100);
    EXPECT_EQ(stats->SCORE, 1000);
    EXPECT_EQ(truck->tag, "Player");
    EXPECT_EQ(truck->name, "Big Rig");

    auto* stop = Obj(kPickUp)->GetComponent<OrvoPickAndDrop>();
    ASSERT_EQ(stop->AI_Passenger.size(), 3u);
    Vector3 head = Obj(std::string(kPickUp) + "/Row")->transform().position();
    // The row extends along world z, one metre per passenger: with the head at z = 10 they stand
    // at 10, 11 and 12.
    for (size_t i = 0; i < 3; ++i) {
        GameObject* p = stop->AI_Passenger[i].get();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->activeInHierarchy());
        EXPECT_LT(
            Vector3::Distance(p->transform().position(), head + Vector3::forward() * float(i)),
            1e-3f);
    }
    // Only level 1's stops: the others stay off.
    for (const char* off :
         {"Campaign/Pick Up Points/Level2 PickUp", kDropOff, "Campaign/Level4/PickUp Battlefield"})
        EXPECT_FALSE(Obj(off)->activeSelf()) << off;
    // A further frame gives the arrow time to take up its target and the HUD to write its text.
    engine.Frame(kFrame);
    EXPECT_EQ(CheckPointNav::Of(truck)->CheckPointToTarget.get(), Obj(kPickUp));
    EXPECT_EQ(Obj("Canvas/HUD/Speed")->GetComponent<Text>()->text, "0 MPH");
}

TEST_F(Scene1, TheCareerModeLeavesTheCampaignAsleep) {
    // The mode has to be stored before the load, as it decides which of the two branches is active
    // from the first frame.
    PlayerPrefs::SetString("GameMode", "Career");
    PlayerPrefs::SetInt("LevelNumber", 1);
    std::string err;
    ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
    engine.Frame(kFrame);
    EXPECT_FALSE(Obj("Campaign")->activeSelf());
    EXPECT_TRUE(Obj("Career")->activeSelf());
    // Nothing of the campaign woke up: no passengers were made, no start point was chosen.
    EXPECT_FALSE(Obj("Campaign/Start Points/Level1 Start")->activeSelf());
    // The slot still refers to the template it was authored with. In a campaign that woke up it
    // would hold a passenger standing in the row.
    EXPECT_EQ(Obj(kPickUp)->GetComponent<OrvoPickAndDrop>()->AI_Passenger[0].get(),
              Obj("Campaign/Templates/Soldier"));
}

TEST_F(Scene1, TheAutopilotPlaysLevelOne) {
    LoadLevel(1);
    Autopilot::Get().Reset();
    Autopilot::Get().SetEnabled(true);
    auto* stop = Obj(kPickUp)->GetComponent<OrvoPickAndDrop>();
    auto* camera = Obj("Main Camera")->GetComponent<SmoothFollow>();
    std::vector<ObjectRef> row(stop->AI_Passenger.begin(), stop->AI_Passenger.end());
    ASSERT_TRUE(RunUntil([&] { return stop->checkedIn; }, 60)) << "never checked in at the pick-up";
    double t0 = Time::time();
    Rigidbody* rb = truck->GetComponent<Rigidbody>();
    EXPECT_LE(rb->velocity.magnitude(), 1.0f);
    EXPECT_EQ(camera->angle, 180);

    std::vector<double> setOff(3, -1);
    float swung = -1;  // the camera's heading against the truck's, 2.5 s into boarding
    ASSERT_TRUE(RunUntil(
        [&] {
            if (swung < 0 && Time::time() - t0 >= 2.5)
                swung = std::fabs(Mathf::DeltaAngle(camera->transform().eulerAngles().y,
                                                    truck->transform().eulerAngles().y));
            for (size_t i = 0; i < 3; ++i)
                if (row[i] && setOff[i] < 0 &&
                    row[i]->GetComponent<testSoldier>()->MoveToSpecialPoint)
                    setOff[i] = Time::time() - t0;
            return !Obj(kPickUp)->activeSelf();
        },
        60))
        << "boarding never ended";
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(setOff[i], double(i), 2 * kFrame) << i;
    EXPECT_GT(swung, 170.0f);  // in front of the truck, looking back at it
    for (auto& p : row) EXPECT_FALSE(p);
    EXPECT_GE(Time::time() - t0, 3.0);
    EXPECT_EQ(camera->angle, 0);
    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_TRUE(Obj(kDropOff)->activeSelf());
    engine.Frame(kFrame);
    EXPECT_EQ(CheckPointNav::Of(truck)->CheckPointToTarget.get(), Obj(kDropOff));

    auto* drop = Obj(kDropOff)->GetComponent<OrvoPickAndDrop>();
    ASSERT_TRUE(RunUntil([&] { return drop->checkedIn; }, 90))
        << "never checked in at the drop-off";
    // Adam and Carl are still talking: the truck waits there until they are done.
    ExpectHeldUntilTheChatEnds();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked2", 0), 1);
    EXPECT_TRUE(Obj("Canvas/CompletePanel")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/HUD/Controls")->activeSelf());
}

TEST_F(Scene1, RunningIntoASoldierOrRunningDryFailsTheLevel) {
    LoadLevel(1);
    PressObjectiveOk();
    auto* stop = Obj(kPickUp)->GetComponent<OrvoPickAndDrop>();
    GameObject* soldier = stop->AI_Passenger[0].get();
    // Straight at the first soldier of the row from six metres, at 5 m/s.
    Vector3 at = soldier->transform().position();
    truck->transform().SetPosition({at.x - 6.0f, truck->transform().position().y, at.z});
    truck->transform().SetEulerAngles({0, 90, 0});
    engine.Frame(kFrame);
    Rigidbody* rb = truck->GetComponent<Rigidbody>();
    ASSERT_TRUE(RunUntil(
        [&] {
            rb->velocity = truck->transform().forward() * 5.0f;
            return Obj("Canvas/FailPanel")->activeSelf();
        },
        5))
        << "the soldier was not hit";
    EXPECT_EQ(Obj("Canvas/FailPanel/Objective")->GetComponent<Text>()->text,
              "You killed a soldier");
    EXPECT_EQ(Time::timeScale(), 1.0f);

    stats->FUEL = 0;
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_EQ(Obj("Canvas/FailPanel/Objective")->GetComponent<Text>()->text, "Vehicle out of fuel");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(Obj("Canvas/HUD")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/PauseButton")->activeSelf());
}

TEST_F(Scene1, LevelFoursStopSeatsTheGeneralAndItsDropOffCompletesTheLevel) {
    LoadLevel(4);
    // Level 4 places nothing itself: the truck stays where the scene put it.
    EXPECT_FALSE(Obj("Campaign/Pick Up Points/Level1 PickUp")->activeSelf());
    Vector3 parked = truck->transform().position();
    // The radio call of the level's script switches the battlefield stop on.
    GameObject* stopObj = Obj("Campaign/Level4/PickUp Battlefield");
    stopObj->SetActive(true);
    auto* stop = stopObj->GetComponent<OrvoPickAndDrop>();
    ASSERT_EQ(stop->Passengers, 4);
    GameObject* general = stop->AiGeneral.get();
    ASSERT_NE(general, nullptr);
    EXPECT_LT(
        Vector3::Distance(general->transform().position(),
                          Obj("Campaign/Level4/PickUp Battlefield/Row")->transform().position()),
        1e-3f);
    EXPECT_LT(Vector3::Distance(truck->transform().position(), parked), 0.5f);

    Autopilot::Get().Reset();
    Autopilot::Get().SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return stop->checkedIn; }, 60))
        << "never checked in at the battlefield";
    ASSERT_TRUE(RunUntil([&] { return !stopObj->activeSelf(); }, 60)) << "boarding never ended";
    EXPECT_EQ(stats->TotalPassangers, 1);  // the general stays counted
    auto* drop = Obj("Campaign/Level4/DropOff Base")->GetComponent<OrvoPickAndDrop>();
    ASSERT_TRUE(drop->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([&] { return drop->checkedIn; }, 120)) << "never came back to the base";
    ExpectHeldUntilTheChatEnds();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked5", 0), 1);
    EXPECT_TRUE(Obj("Canvas/CompletePanel")->activeSelf());
}

// ---- through convoy-sim -------------------------------------------------------------------

using testing::SimRun;
class Scene1Sim : public testing::SimTest {};

TEST_F(Scene1Sim, LevelOneFromStartToCompletion) {
    SimRun r = Sim({"--scene", "1", "--set", "LevelNumber=1", "--set", "LevelNo=1", "--autopilot",
                    "--until", "analytics:param=Completed"});
    ASSERT_EQ(r.code, 0) << r.err;
    RecordProperty("level1_wall_seconds", std::to_string(r.seconds));
    int loaded = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":1"});
    int start = r.Find({"\"path\":\"Campaign/Start Points/Level1 Start\"", "\"value\":true"});
    // The HUD goes at the pick-up's check-in (at the gate it went for the cut-scene already).
    int checkIn = r.Find({"\"path\":\"Canvas/HUD\"", "\"value\":false"},
                         r.Find({"checked in at \\\"Campaign/Pick Up Points/Level1 PickUp\\\""}));
    int dummy = r.Find({"\"path\":\"Campaign/Big Rig/Dummy Passengers\"", "\"value\":true"});
    int dropOn = r.Find({"\"path\":\"Campaign/End Points/Level1 DropOff\"", "\"value\":true"});
    int hudBack = r.Find({"\"path\":\"Canvas/HUD\"", "\"value\":true"}, checkIn);
    int pickOff = r.Find({"\"path\":\"Campaign/Pick Up Points/Level1 PickUp\"", "\"value\":false"});
    int unlock = r.Find({"\"kind\":\"prefs\"", "\"key\":\"LevelLocked2\"", "\"value\":1"});
    int banner = r.Find({"\"call\":\"CallBannerAd\"", "\"placement\":\"OnSuccess\""});
    int panel =
        r.Find({"\"kind\":\"tween\"", "\"path\":\"Canvas/CompletePanel\"", "\"open\":true"});
    int done = r.Find(
        {"\"event\":\"LevelProgression\"", "\"param\":\"Completed\"", "\"value\":\"Level1\""});
    for (int i :
         {loaded, start, checkIn, dummy, dropOn, hudBack, pickOff, unlock, banner, panel, done})
        ASSERT_GE(i, 0);
    EXPECT_LT(loaded, start);
    EXPECT_LT(start, checkIn);
    EXPECT_LT(checkIn, dropOn);
    EXPECT_GE(r.T(dropOn) - r.T(checkIn), 3.0);  // three passengers a second apart, then the count
    EXPECT_LT(pickOff, unlock);
    EXPECT_EQ(r.CountOf("\"placement\":\"OnSuccess\""), 2);
    EXPECT_LT(unlock, done);
    EXPECT_LT(banner, done);
    EXPECT_LT(r.T(checkIn), 60.0);
    EXPECT_LT(r.T(done) - r.T(dropOn), 60.0);
    EXPECT_EQ(r.CountOf("\"kind\":\"time_scale\""), 0);
    // What the log says of the boarding: the speed at check-in, the camera, the passengers a
    // second apart, each counting himself off.
    int logged = r.Find({"checked in at \\\"Campaign/Pick Up Points/Level1 PickUp\\\""});
    ASSERT_GE(logged, 0);
    const std::string& line = r.lines[size_t(logged)];
    EXPECT_LE(std::stod(line.substr(line.find(") at ") + 5)), 1.0);
    EXPECT_GE(r.Find({"fuel 100"}), 0);
    EXPECT_GT(r.Find({"camera turns to the vehicle's front (angle 180)"}), logged);
    double previous = r.T(logged) - 1;
    for (int i = 1; i <= 3; ++i) {
        int sent = r.Find({"passenger " + std::to_string(i) + " of 3 sets off"});
        ASSERT_GE(sent, 0) << i;
        EXPECT_NEAR(r.T(sent) - previous, 1.0, 0.05) << i;
        previous = r.T(sent);
    }
    for (int left : {2, 1, 0})
        EXPECT_GE(r.Find({"is on board; " + std::to_string(left) + " still to board"}), 0) << left;
    EXPECT_GE(r.Find({"the arrow points at \\\"Campaign/End Points/Level1 DropOff\\\""}, hudBack),
              0);
}

TEST_F(Scene1Sim, NextLoadsLevelTwoBehindTheBarAndItsDropOffGoesOnFoot) {
    SimRun r = Sim({"--scene", "1", "--set", "LevelNumber=1", "--set", "LevelNo=1", "--autopilot",
                    "--seconds", "400"},
                   R"([{"wait_for": {"kind": "analytics", "param": "Completed"}},
                    {"wait": 0.5},
                    {"click": "Canvas/CompletePanel/Next"},
                    {"wait_for": {"kind": "scene_loaded", "index": 1}},
                    {"wait_for": {"kind": "scene_loaded", "index": 2}}])");
    ASSERT_EQ(r.code, 0) << r.err;
    int done = r.Find({"\"param\":\"Completed\""});
    int level2 = r.Find({"\"kind\":\"prefs\"", "\"key\":\"LevelNumber\"", "\"value\":2"});
    int reload = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":1"}, done);
    int foot = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":2"});
    ASSERT_GE(done, 0);
    ASSERT_GE(level2, done);
    ASSERT_GT(reload, level2);
    ASSERT_GT(foot, reload);
    // The bar fills 0.01 every 0.1 s (each wait ending on a frame): ten seconds and a little
    // more before the scene is let in.
    EXPECT_GE(r.T(reload) - r.T(level2), 10.0);
    EXPECT_LT(r.T(reload) - r.T(level2), 12.5);
    EXPECT_GE(r.Find({"\"path\":\"Campaign/Start Points/Level2 Start\"", "\"value\":true"}, reload),
              0);
    EXPECT_GE(r.Find({"\"path\":\"Campaign/End Points/Level2 DropOff\"", "\"value\":true"}, reload),
              0);
    EXPECT_GE(r.Find({"\"path\":\"Canvas/LoadingScreen\"", "\"value\":true"}, reload), 0);
    // Level 2's drop-off sends no completion and unlocks nothing.
    EXPECT_EQ(r.CountOf("\"param\":\"Completed\""), 1);
    EXPECT_EQ(r.Find({"\"key\":\"LevelLocked3\""}, reload), -1);
}

TEST_F(Scene1Sim, RunningOverAPersonSlowsTheSceneBehindTheFailurePanel) {
    // The script calls the failure directly instead of driving into somebody, so no autopilot is
    // needed. Text changes have to be traced for the panel's message to appear in the transcript.
    SimRun r = Sim(
        {"--scene", "1", "--set", "LevelNumber=1", "--set", "LevelNo=1", "--trace-text"},
        R"([{"wait": 1}, {"call": {"on": "Campaign/Big Rig", "component": "PlayerStats", "op": "Killed"}}, {"wait": 1}])");
    ASSERT_EQ(r.code, 0) << r.err;
    int ad = r.Find({"\"call\":\"CallBannerAd\"", "\"placement\":\"OnFailure\""});
    int panel = r.Find({"\"path\":\"Canvas/FailPanel\"", "\"value\":true"});
    int text =
        r.Find({"\"path\":\"Canvas/FailPanel/Objective\"", "\"text\":\"You killed a person\""});
    // Half speed rather than a stop.
    int slow = r.Find({"\"kind\":\"time_scale\"", "\"value\":0.5"});
    for (int i : {ad, panel, text, slow}) ASSERT_GE(i, 0);
    // The banner is requested before the panel is shown.
    EXPECT_LT(ad, panel);
    EXPECT_GE(r.Find({"\"path\":\"Canvas/HUD\"", "\"value\":false"}), 0);
    EXPECT_GE(r.Find({"\"path\":\"Canvas/PauseButton\"", "\"value\":false"}), 0);
}

}  // namespace
}  // namespace convoy
