// The combat levels' game manager: failure reasons with their delays and texts, the countdown,
// kill and objective events, the end of the fighting with its camera hand-over, and the
// interact prompt.
#include "shooter/game_manager.h"

#include "combat_scene.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"
#include "platform/ui/text.h"

namespace convoy::testing {
namespace {

class GameManagerTest : public CombatScene {
  protected:
    void Open(int index = 2, int level = 2) {
        Load("hud.json", index, level);
        gm = Get<GameManager>("GameManager");
        ASSERT_NE(gm, nullptr);
    }
    void Call(const std::string& op) {
        std::string error;
        ASSERT_TRUE(Registry::CallOn(*Obj("GameManager"), "GameManager", op, {}, &error)) << error;
    }
    double PanelOpenedAt(const std::string& panel) const {
        return FirstAt("tween", "\"path\":\"UI/" + panel + "\",\"open\":true");
    }
    std::string Reason() const { return Get<Text>("UI/LevelFailedPanel/Reason")->text; }
    std::string Timer() const { return Get<Text>("UI/Timer/Label")->text; }
    GameManager* gm = nullptr;
};

struct FailureCase {
    const char* op;
    double delay;
    const char* text;  // on the failure panel
    int gongs;
};

class FailureReasonTest : public GameManagerTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureReasonTest, RaisesThePanelAfterItsDelayWithItsTextOnce) {
    const FailureCase& c = GetParam();
    Open();
    const double at = Time::time();
    Call(c.op);
    // At once: every HUD piece but the failure panel goes, and the minimap camera.
    EXPECT_FALSE(Active("UI/Controls"));
    EXPECT_FALSE(Active("UI/Timer"));
    EXPECT_FALSE(Active("Minimap Camera"));
    EXPECT_TRUE(gm->gameEnded);
    // Later requests, of any reason, are ignored.
    for (const char* other : {"TimeOver", "YouDied", "GotCaught", "ObjectiveFailed"}) Call(other);
    Run(c.delay + 1);
    EXPECT_NEAR(PanelOpenedAt("LevelFailedPanel") - at, c.delay, kFrame + 1e-6);
    EXPECT_EQ(Reason(), c.text);
    EXPECT_EQ(Count("tween", "UI/LevelFailedPanel"), 1);
    EXPECT_EQ(Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnFailure\""), 2);
    EXPECT_EQ(Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"OnFailure\""), 1);
    EXPECT_EQ(Count("analytics", "\"param\":\"Failed\""), 1);
    EXPECT_EQ(Played("Audio/Gong"), c.gongs);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // the player is still there
}

INSTANTIATE_TEST_SUITE_P(Reasons, FailureReasonTest,
                         ::testing::Values(FailureCase{"TimeOver", 2, "You ran out of time.", 0},
                                           FailureCase{"GotCaught", 5, "You got caught.", 1},
                                           FailureCase{"YouDied", 5,
                                                       "You failed to complete the objective.", 1},
                                           FailureCase{"ObjectiveFailed", 2, "Mission lost.", 0}),
                         [](const auto& info) { return std::string(info.param.op); });

TEST_F(GameManagerTest, AFailureWithThePlayerGoneFreezesTheGameBehindThePanel) {
    Open();
    Destroy(Obj("Player"));
    Call("YouDied");
    Run(5.1);
    EXPECT_TRUE(Active("UI/LevelFailedPanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(GameManagerTest, TheCountdownRunsOnlyOnceStartedAndFailsOnceAtZero) {
    Open();
    EXPECT_EQ(Timer(), "5:00");  // the whole time, from the start
    gm->currentTimeValue = 3;
    Run(4);
    EXPECT_EQ(gm->currentTimeValue, 3.0f);  // no start event: the countdown never runs
    EXPECT_EQ(Timer(), "5:00");
    Call("LevelStarted");
    const double started = Time::time();
    Run(1.5);
    EXPECT_EQ(Timer(), "0:01");
    ASSERT_TRUE(RunUntil([&] { return gm->gameEnded; }, 3));
    EXPECT_NEAR(Time::time() - started, 3, 3 * kFrame);
    EXPECT_EQ(Timer(), "0:00");
    Run(3);
    EXPECT_EQ(Reason(), "You ran out of time.");
    EXPECT_EQ(Count("tween", "UI/LevelFailedPanel"), 1);
    EXPECT_EQ(Timer(), "0:00");
    // Stopped, it stands still.
    Call("StopTimeUI");
    EXPECT_FALSE(gm->gameStarted);
}

TEST_F(GameManagerTest, TheTimeReadsMinutesAndTwoDigitSeconds) {
    Open();
    const std::pair<float, const char*> cases[] = {{300, "5:00"}, {7.9f, "0:07"}, {59.99f, "0:59"},
                                                   {61, "1:01"},  {0, "0:00"},    {600, "10:00"}};
    for (auto [seconds, text] : cases) {
        gm->currentTimeValue = seconds;
        EXPECT_EQ(gm->getFormattedTime(-1), text) << seconds;
    }
}

struct KillCase {
    int level;
    std::vector<std::pair<int, const char*>> events;  // kill count -> log line it fires
};

class KillEventTest : public GameManagerTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillEventTest, FireExactlyAtTheirCounts) {
    Open(2, GetParam().level);
    for (int kill = 1; kill <= 13; ++kill) {
        events.clear();
        Call("EnemyKilled");
        std::string fired;
        for (auto& [count, line] : GetParam().events)
            if (count == kill) fired = line;
        const int dead = Count("log", " dead\"") + Count("log", "Sec cam destroyed invoked");
        if (fired.empty()) {
            EXPECT_EQ(dead, 0) << "kill " << kill;
        } else {
            EXPECT_EQ(dead, 1) << "kill " << kill;
            EXPECT_EQ(Count("log", fired), 1) << "kill " << kill;
        }
    }
    EXPECT_EQ(gm->enemiesDefeated, 13);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, KillEventTest,
    ::testing::Values(
        KillCase{2,
                 {{2, "2 dead"},
                  {3, "3 dead"},
                  {6, "6 dead"},
                  {9, "9 dead"},
                  {12, "Sec cam destroyed invoked"}}},
        KillCase{5,
                 {{3, "3 dead"}, {6, "6 dead"}, {9, "9 dead"}, {12, "Sec cam destroyed invoked"}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(GameManagerTest, TheLastObjectiveCompletesTheLevelThreeSecondsLater) {
    Open();
    gm->noOfObjectivesForCertainEvents = 2;
    Call("AnotherObjectiveDone");
    EXPECT_EQ(Count("log", "Sec cam destroyed invoked"), 0);
    Call("AnotherObjectiveDone");
    EXPECT_EQ(Count("log", "Sec cam destroyed invoked"), 1);
    const double third = Time::time();
    Call("AnotherObjectiveDone");
    EXPECT_EQ(Played("Audio/success"), 3);
    EXPECT_FALSE(Active("UI/Controls"));
    Run(3.5);
    EXPECT_NEAR(PanelOpenedAt("LevelCompletePanel") - third, 3, kFrame + 1e-6);
    EXPECT_EQ(Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnSuccess\""), 2);
    EXPECT_EQ(Count("analytics", "\"param\":\"Completed\""), 1);
    // A fourth objective completes nothing more.
    Call("AnotherObjectiveDone");
    Run(3.5);
    EXPECT_EQ(Count("tween", "UI/LevelCompletePanel"), 1);
}

TEST_F(GameManagerTest, KillingTheLevelsEnemiesEndsTheFightingWithACameraFlight) {
    Open(7, 6);
    gm->allKilledComplete = true;
    gm->levelEnemies = 2;
    Camera* main = Get<Camera>("Main Camera");
    Camera* end = Get<Camera>("End Camera");
    const Vector3 endPose = end->transform().position();
    Call("EnemyKilled");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked6", 0), 0);
    Call("EnemyKilled");
    const double killed = Time::time();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked6", 0), 1);
    EXPECT_FALSE(Active("UI/Controls"));
    EXPECT_FALSE(Active("UI/MiniMap"));
    Run(0.5);
    EXPECT_TRUE(Active("UI/Conversation"));
    EXPECT_TRUE(main->enabled());
    // 2 s after the last kill the end camera takes over, from the player's eyes.
    ASSERT_TRUE(RunUntil([&] { return end->enabled(); }, 2));
    EXPECT_NEAR(Time::time() - killed, 2, kFrame + 1e-6);
    EXPECT_FALSE(main->enabled());
    EXPECT_FALSE(Get<Camera>("Main Camera/Weapons Camera")->enabled());
    EXPECT_FALSE(Active("Main Camera/Weapons"));
    EXPECT_LT((end->transform().position() - main->transform().position()).magnitude(), 0.01f);
    Run(0.75);
    const float half = (end->transform().position() - endPose).magnitude();
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 10.0f);
    Run(1.0);
    EXPECT_LT((end->transform().position() - endPose).magnitude(), 0.3f);
    // Handing back shows the player's cameras again, not the weapons.
    gm->SwitchCameraToMain(end);
    EXPECT_TRUE(main->enabled());
    EXPECT_TRUE(Get<Camera>("Main Camera/Weapons Camera")->enabled());
    EXPECT_FALSE(end->enabled());
    EXPECT_FALSE(Active("Main Camera/Weapons"));
}

TEST_F(GameManagerTest, TheInteractPromptTapsOnceUntilThePlayerLooksAway) {
    Open();
    Call("PlayerNearInteractableObject");
    Call("PlayerNearInteractableObject");
    EXPECT_TRUE(Active("UI/Interact"));
    EXPECT_EQ(Played("Audio/Tap"), 1);
    Call("PlayerNotNearInteractableObject");
    EXPECT_FALSE(Active("UI/Interact"));
    Call("PlayerNearInteractableObject");
    EXPECT_EQ(Played("Audio/Tap"), 2);
}

TEST_F(GameManagerTest, TheWaypointArrowShowsAndAimsAtTheGivenObject) {
    Open();
    std::string error;
    ASSERT_TRUE(Registry::CallOn(*Obj("GameManager"), "GameManager", "ChangeWaypointTarget",
                                 OpArg{{}, ObjectRef(Obj("Waypoint"))}, &error))
        << error;
    EXPECT_TRUE(Active("UI/Arrow"));
    Run(0.1);
    EXPECT_GT(Obj("UI/Arrow")->transform().forward().z, 0.99f);
    Call("HideWaypointArrow");
    EXPECT_FALSE(Active("UI/Arrow"));
}

}  // namespace
}  // namespace convoy::testing
