#include "career/check_point.h"

#include <gtest/gtest.h>

#include "../transport/transport_scene.h"
#include "career/timer.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "transport/level_loader.h"

namespace convoy::testing {
namespace {

// A truck held up off the ground (no gravity) that the test moves by hand, a pick-up point at
// the origin and an end point 40 m ahead (off), the HUD labels, cameras and panels.
class CheckPointTest : public TransportScene {
  protected:
    void Make(int level = 3) {
        PlayerPrefs::SetInt("LevelNumber", level);
        loader = GameObject::Create("Canvas")->AddComponent<levelLoader>();
        hud = GameObject::Create("HUD");
        timeText = Label("Time", hud);
        hint = Label("Hint", hud);
        pause = GameObject::Create("Pause");
        complete = GameObject::Create("Complete");
        completeText = Label("Message", complete);
        complete->SetActive(false);
        fail = GameObject::Create("Fail");
        failText = Label("Reason", fail);
        fail->SetActive(false);
        playerCamera = GameObject::Create("Main Camera");
        showCase = GameObject::Create("ShowCase Camera");
        showCase->SetActive(false);

        truck = GameObject::Create("Big Rig");
        truck->tag = "Player";
        truck->transform().SetPosition({0, 0, -30});
        rb = truck->AddComponent<Rigidbody>();
        rb->useGravity = false;
        stats = truck->AddComponent<PlayerStats>();
        auto* presence = truck->AddComponent<BoxCollider>();
        presence->isTrigger = true;
        presence->size = {2, 2, 6};
        GameObject* body = GameObject::Create("Body Collider", &truck->transform());
        body->tag = "Player";
        body->AddComponent<BoxCollider>()->size = {2, 2, 6};
        nav = GameObject::Create("Arrow", &truck->transform())->AddComponent<CheckPointNav>();

        endObj = Point("End", {0, 0, 40}, "EndPoint");
        endObj->SetActive(false);
        pickUpObj = Point("PickUp", {0, 0, 0}, "PickUpPoint");
        pickUp = pickUpObj->GetComponent<CheckPoint>();
        end = endObj->GetComponent<CheckPoint>();
        pickUp->EndPoint = endObj;
        nav->CheckPointToTarget = pickUpObj;
        loader->IsLevelActive = true;
        Frame();
        score0 = stats->SCORE;
    }
    Text* Label(const std::string& name, GameObject* parent) {
        return GameObject::Create(name, &parent->transform())->AddComponent<Text>();
    }
    GameObject* Point(const std::string& name, Vector3 at, const std::string& type) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 4, 14};
        auto* c = go->AddComponent<CheckPoint>();
        c->TYPE = type;
        c->TimeText = timeText;
        c->ObjectiveCompleteText = completeText;
        c->ObjectFailText = failText;
        c->NextObjectiveText = hint;
        c->HUD = hud;
        c->PlayerCamera = playerCamera;
        c->ShowCaseCamera = showCase;
        c->pauseBtn = pause;
        c->completeDialoug = complete;
        c->failDialoug = fail;
        c->Canvas = &loader->gameObject();
        c->PlayerCharacter = truck;
        return go;
    }
    // Puts the truck at `at` moving at `speed` along z, for two physics steps (the volume
    // hears it enter on the first, stay on the second).
    void Drive(Vector3 at, float speed) {
        truck->transform().SetPosition(at);
        for (int k = 0; k < 2; ++k) {
            rb->velocity = {0, 0, speed};
            Frame();
        }
        rb->velocity = {};
    }
    levelLoader* loader = nullptr;
    GameObject *hud = nullptr, *pause = nullptr, *complete = nullptr, *fail = nullptr;
    GameObject *playerCamera = nullptr, *showCase = nullptr, *truck = nullptr;
    GameObject *pickUpObj = nullptr, *endObj = nullptr;
    Text *timeText = nullptr, *hint = nullptr, *completeText = nullptr, *failText = nullptr;
    Rigidbody* rb = nullptr;
    PlayerStats* stats = nullptr;
    CheckPointNav* nav = nullptr;
    CheckPoint *pickUp = nullptr, *end = nullptr;
    int score0 = 0;
};

TEST_F(CheckPointTest, ThePickUpChecksInAStoppedTruckOnceAndShowsItOff) {
    Make(3);
    Run(1);
    EXPECT_EQ(timeText->text, "Time remaining 1998");
    Drive({0, 0, 0}, 3);  // rolling through
    EXPECT_FALSE(pickUp->PLAYER_WAITING);
    Drive({0, 0, 0}, 0.8f);
    ASSERT_TRUE(pickUp->PLAYER_WAITING);
    double t0 = Time::time();
    EXPECT_EQ(stats->SCORE, score0 + 100);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(endObj->activeSelf());
    EXPECT_EQ(nav->CheckPointToTarget.get(), endObj);
    // The showcase: level 3's view, looking at the truck.
    EXPECT_FALSE(playerCamera->activeSelf());
    ASSERT_TRUE(showCase->activeSelf());
    Vector3 eye = showCase->transform().position();
    EXPECT_LT(Vector3::Distance(eye, {-152, 8.5f, 180}), 1e-3f);
    Vector3 look = (truck->transform().position() - eye).normalized();
    EXPECT_GT(Vector3::Dot(showCase->transform().forward(), look), 0.9999f);

    // The hints: half a second dark, half a second lit, three times.
    std::vector<std::pair<double, std::string>> seen;
    std::string last = hint->text;
    RunUntil(
        [&] {
            if (hint->text != last) seen.push_back({Time::time() - t0, last = hint->text});
            return Time::time() - t0 > 4;
        },
        5);
    std::vector<std::string> texts;
    for (auto& s : seen) texts.push_back(s.second);
    EXPECT_EQ(texts, (std::vector<std::string>{"Now Drop the passengers", "", "Now Drop the load",
                                               "", "Now Drop the load", ""}));
    ASSERT_EQ(seen.size(), 6u);
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_NEAR(seen[k].first, 0.5 * double(k + 1), 0.03);
    EXPECT_EQ(pickUp->i, 3);

    // Still in the volume and stopped: no second check-in.
    Drive({0, 0, 0}, 0);
    EXPECT_EQ(stats->SCORE, score0 + 100);
    ASSERT_TRUE(RunUntil([&] { return hud->activeSelf(); }, 2));
    EXPECT_NEAR(Time::time() - t0, 5.0, 0.03);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_TRUE(playerCamera->activeSelf());
    EXPECT_FALSE(showCase->activeSelf());
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(CheckPointTest, TheEndPointCompletesWithTheSecondsItsCountdownRan) {
    Make(3);
    Drive({0, 0, 0}, 0);
    ASSERT_TRUE(pickUp->PLAYER_WAITING);
    Run(6);
    Drive({0, 0, 40}, 0.5f);
    ASSERT_TRUE(end->PLAYER_WAITING);
    EXPECT_EQ(stats->SCORE, score0 + 300);
    // 70.6 s on its clock at check-in: the showcase's 5 s count too, 75.6 in all.
    end->maxTime = CheckPoint::kStartTime - 70.6f;
    EXPECT_TRUE(RunUntil([&] { return complete->activeSelf(); }, 6));
    EXPECT_EQ(completeText->text, "You Completed the OBjective in 75 seconds.");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Level 4 is open in the menu even if the player leaves by the panel's main-menu button.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked4", 0), 1);
    EXPECT_TRUE(playerCamera->activeSelf());
    EXPECT_FALSE(showCase->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
}

TEST_F(CheckPointTest, OnlyTheTruckItselfChecksIn) {
    Make(3);
    // Another vehicle, its root collider named otherwise, stopped in the volume.
    GameObject* bus = GameObject::Create("Bus");
    bus->AddComponent<Rigidbody>()->useGravity = false;
    bus->AddComponent<BoxCollider>()->isTrigger = true;
    Run(0.5);
    EXPECT_FALSE(pickUp->PLAYER_WAITING);
    // The truck with only its child box inside (its root trigger switched off).
    truck->GetComponent<BoxCollider>()->SetEnabled(false);
    Drive({0, 0, 0}, 0);
    Run(0.2);
    EXPECT_FALSE(pickUp->PLAYER_WAITING);
    truck->GetComponent<BoxCollider>()->SetEnabled(true);
    Run(0.1);
    EXPECT_TRUE(pickUp->PLAYER_WAITING);
}

TEST_F(CheckPointTest, TheCountdownRunsWithTheLevelAndFailsTheLevelAtZero) {
    Make(3);
    loader->IsLevelActive = false;
    float held = pickUp->maxTime;
    Run(1);
    EXPECT_EQ(pickUp->maxTime, held);
    loader->IsLevelActive = true;
    // With the label hidden the clock still runs, and nothing is written.
    timeText->gameObject().SetActive(false);
    timeText->text = "";
    pickUp->maxTime = 0.1f;
    Run(0.2);
    EXPECT_LT(pickUp->maxTime, 0);
    EXPECT_EQ(timeText->text, "");
    EXPECT_FALSE(fail->activeSelf());
    timeText->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(timeText->text, "Time over");
    EXPECT_EQ(failText->text, "You could'nt reach in time.");
    EXPECT_TRUE(fail->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(CheckPointTest, LevelOnesViewsAreFixedAndOtherLevelsLeaveTheCamera) {
    struct Case {
        int level;
        Vector3 eye;
    };
    for (Case c : {Case{1, {-188, 1.19f, 204}}, Case{2, {-126, 13, 232}}, Case{7, {5, 6, 7}}}) {
        SCOPED_TRACE(c.level);
        for (GameObject* go : std::vector<GameObject*>(Engine::Current().LiveObjects()))
            if (!go->transform().parent()) Destroy(go);
        Frame();
        Make(c.level);
        showCase->transform().SetPosition({5, 6, 7});
        Drive({0, 0, 0}, 0);
        ASSERT_TRUE(pickUp->PLAYER_WAITING);
        EXPECT_LT(Vector3::Distance(showCase->transform().position(), c.eye), 1e-3f);
        if (c.level == 1) {
            // The view's Euler angles as given: 75 degrees round, tipped 2.4 down, rolled back.
            Vector3 e = showCase->transform().eulerAngles();
            EXPECT_NEAR(e.x, 2.4f, 0.01f);
            EXPECT_NEAR(e.y, 75.0f, 0.01f);
            EXPECT_NEAR(Mathf::DeltaAngle(e.z, -2.4f), 0.0f, 0.01f);
        }
        Run(5.1);
    }
}

TEST(TimerTest, CountsDownInMinutesAndSecondsAndStopsUnderASecond) {
    Engine engine;
    GameObject* label = GameObject::Create("Clock");
    Text* text = label->AddComponent<Text>();
    auto* timer = GameObject::Create("Timer")->AddComponent<Timer>();
    timer->TimerText = label;
    timer->Level_clockTime = 65.5f;
    timer->allowTimer = true;
    engine.Frame(0.02);
    EXPECT_EQ(text->text, "01:05");
    timer->Level_clockTime = 1.01f;
    engine.Frame(0.02);
    EXPECT_EQ(text->text, "00:00");
    EXPECT_FALSE(timer->allowTimer);
    float left = timer->Level_clockTime;
    engine.Frame(0.02);
    EXPECT_EQ(timer->Level_clockTime, left);
    // Off from the start: nothing runs.
    timer->Level_clockTime = 30;
    engine.Frame(0.02);
    EXPECT_EQ(text->text, "00:00");
}

TEST(TimerTest, TheLastTenSecondsAreBeepedAndZeroWithALongerOne) {
    Engine engine;
    Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
    SetAudioMixer(nullptr);
    GameObject* label = GameObject::Create("Clock");
    label->AddComponent<Text>();
    auto* timer = GameObject::Create("Timer")->AddComponent<Timer>();
    timer->TimerText = label;
    timer->Level_clockTime = 12.5f;  // starts inside a second; only its first 2.5 s are quiet
    timer->allowTimer = true;
    std::vector<std::pair<int, std::string>> beeps;  // whole seconds left, clip
    for (int i = 0; i < 14 * 50 && timer->allowTimer; ++i) {
        size_t before = RecordingAudioMixer()->entries().size();
        engine.Frame(0.02);
        for (size_t k = before; k < RecordingAudioMixer()->entries().size(); ++k)
            beeps.emplace_back(int(timer->Level_clockTime),
                               RecordingAudioMixer()->entries()[k].clip);
    }
    ASSERT_EQ(beeps.size(), 11u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(beeps[size_t(k)], std::make_pair(10 - k, std::string("Audio/Countdown")));
    EXPECT_EQ(beeps[10].second, "Audio/CountdownEnd");
}

}  // namespace
}  // namespace convoy::testing
