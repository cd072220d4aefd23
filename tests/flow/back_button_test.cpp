// The back-key handler: one for the run, the exit panel that freezes the game, and its answers.
#include "flow/back_button.h"

#include <gtest/gtest.h>

#include "flow/consent_script.h"
#include "menu_harness.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace convoy {
namespace {

using testing::MenuWorld;

class BackButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.Load("transport_menu.json");
        world.Frame();
    }
    BackButton& back() { return *world.Obj("BackKey")->GetComponent<BackButton>(); }
    // Counts the opening tweens in the transcript and not the panel's state, so opening a panel
    // that is already open would be noticed.
    int PanelOpens() { return world.Count("tween", "\"path\":\"BackKey/PanelBg\",\"open\":true"); }
    MenuWorld world;
};

TEST_F(BackButtonTest, EscapeFreezesTheGameOpensThePanelAndAsksForTheExitAdOnTheNextFrame) {
    back().EscapePressed();
    EXPECT_TRUE(back().PanelShowed);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(world.Active("BackKey/PanelBg"));
    EXPECT_EQ(PanelOpens(), 1);
    EXPECT_EQ(world.Count("ads", "\"placement\":\"AppExit\""), 0);
    // The ad request comes one frame after the panel although game time stands still, so it cannot
    // depend on scaled time.
    world.Frame();
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"AppExit\""), 1);
}

TEST_F(BackButtonTest, TheBackKeyOpensThePanelOnceHoweverOftenItIsPressed) {
    for (int i = 0; i < 3; ++i) {
        Input::TapKey(KeyCode::Escape);
        world.Frame();
    }
    EXPECT_EQ(PanelOpens(), 1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // One more frame gives a second request, had a repeated press queued one, time to appear.
    world.Frame();
    EXPECT_EQ(world.Count("ads", "\"placement\":\"AppExit\""), 1);
    // Answered, it listens again.
    world.Click("BackKey/PanelBg/No");
    // 1.2 s is longer than the one real second the game stays frozen after No, so the next press
    // meets a running game.
    world.Run(1.2);
    Input::TapKey(KeyCode::Escape);
    world.Frame();
    EXPECT_EQ(PanelOpens(), 2);
}

// A press does not toggle the panel: it neither closes it nor asks for another ad. The half second
// leaves time for a delayed effect to show.
TEST_F(BackButtonTest, PressesWhileThePanelIsOpenAreIgnored) {
    back().EscapePressed();
    world.Frame();
    back().EscapePressed();
    back().EscapePressed();
    world.Run(0.5);
    EXPECT_EQ(PanelOpens(), 1);
    EXPECT_EQ(world.Count("tween", "\"path\":\"BackKey/PanelBg\",\"open\":false"), 0);
    EXPECT_EQ(world.Count("ads", "\"placement\":\"AppExit\""), 1);
}

TEST_F(BackButtonTest, NoClosesThePanelAndTheGameRunsAgainOneRealSecondLater) {
    back().EscapePressed();
    world.Run(0.5);
    ASSERT_TRUE(world.Click("BackKey/PanelBg/No"));
    // Measured in real time, as game time does not advance while the scale is 0.
    const double closedAt = world.realtime();
    EXPECT_FALSE(back().PanelShowed);
    ASSERT_TRUE(world.RunUntil([] { return Time::timeScale() == 1.0f; }, 3.0));
    // The 0.05 s of tolerance covers the time scale being looked at between frames and not
    // continuously.
    EXPECT_NEAR(world.realtime() - closedAt, 1.0, 0.05);
    EXPECT_FALSE(world.Active("BackKey/PanelBg"));
}

TEST_F(BackButtonTest, AGamePausedBehindThePanelStaysPausedAfterNo) {
    Time::SetTimeScale(0.0f);  // a pause panel is open
    back().EscapePressed();
    world.Frame();
    back().Btn_No();
    // Twice the closing delay, so a late return to scale 1 would be caught. The handler has to
    // give back the scale it found on opening, here 0, and not a fixed 1.
    world.Run(2.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(BackButtonTest, ReopenedWhileClosingTheGameStaysFrozen) {
    back().EscapePressed();
    world.Frame();
    back().Btn_No();
    world.Run(0.5);
    // Half a second into the one-second closing wait. The 1.0 s run below ends 1.5 s after No,
    // past the moment when the first closing would have unfrozen the game; reopening must
    // therefore cancel that wait.
    back().EscapePressed();
    world.Run(1.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(back().PanelShowed);
    EXPECT_EQ(PanelOpens(), 2);
}

// How the game stood when the back key came.
enum class Before { ConsentFrozen, Paused, Running };

struct CycleCase {
    const char* name;
    Before before;
    int cycles;  // back, then "no", each within the second the previous "no" keeps the game frozen
};

class BackButtonFlows : public BackButtonTest {
  protected:
    // The back key's panel stays with its first scene's object across these loads.
    void Freeze(Before before) {
        switch (before) {
            case Before::ConsentFrozen:
                world.Load("boot.json");  // a first launch: the consent question is due
                world.Frame();
                break;
            case Before::Paused:
                world.Load("in_game_menu.json");
                world.Frame();
                ASSERT_TRUE(world.Click("Canvas/Objective/OK"));
                ASSERT_TRUE(world.Click("Canvas/Pause"));
                world.Frame();
                break;
            case Before::Running:
                break;
        }
    }
    // What the player does to let the game run again.
    void Thaw(Before before) {
        if (before == Before::ConsentFrozen) {
            world.Obj("Consent")->GetComponent<ConsentScript>()->Yes();
        } else if (before == Before::Paused) {
            ASSERT_TRUE(world.Click("Canvas/PausePanel/Resume"));
        }
    }
    // Level 1 from the transport menu: the bar fills in game time, then the scene comes in.
    bool LevelOneLoads() {
        world.Load("transport_menu.json");
        world.Frame();
        world.Click("Canvas/FirstScreen/Play");
        world.ClearEvents();
        if (!world.Click("Canvas/LevelSelection/Level1")) return false;
        return world.RunUntil([&] { return world.Count("scene_loaded", "\"index\":1,") > 0; },
                              15.0);
    }
    // Real time of the first change of the time scale after `since`, or -1.
    double ScaleChangedAt(double since) {
        for (const auto& e : world.Events("time_scale"))
            if (e.realtime > since) return e.realtime;
        return -1;
    }
};

class BackButtonCycles : public BackButtonFlows, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(BackButtonCycles, QuickReopensKeepTheScaleFromBeforeTheFirstOpening) {
    const CycleCase& c = GetParam();
    Freeze(c.before);
    const float before = Time::timeScale();
    ASSERT_EQ(before, c.before == Before::Running ? 1.0f : 0.0f);
    double lastNo = 0;
    for (int i = 0; i < c.cycles; ++i) {
        Input::TapKey(KeyCode::Escape);
        world.Run(0.2);
        ASSERT_TRUE(back().PanelShowed) << "cycle " << i;
        ASSERT_TRUE(world.Click("BackKey/PanelBg/No"));
        lastNo = world.realtime();
        world.Run(0.5);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "cycle " << i;
    }
    world.Run(1.5);
    EXPECT_EQ(Time::timeScale(), before);
    const double changed = ScaleChangedAt(lastNo);
    if (c.before == Before::Running) {
        EXPECT_NEAR(changed - lastNo, 1.0, 0.05) << "a second of real time after the last no";
    } else {
        EXPECT_EQ(changed, -1) << "a frozen game stays frozen";
    }
    EXPECT_EQ(PanelOpens(), c.cycles);

    Thaw(c.before);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(LevelOneLoads());
}

INSTANTIATE_TEST_SUITE_P(
    States, BackButtonCycles,
    ::testing::Values(CycleCase{"ConsentFrozenOnce", Before::ConsentFrozen, 1},
                      CycleCase{"ConsentFrozenTwice", Before::ConsentFrozen, 2},
                      CycleCase{"ConsentFrozenThrice", Before::ConsentFrozen, 3},
                      CycleCase{"PausedOnce", Before::Paused, 1},
                      CycleCase{"PausedTwice", Before::Paused, 2},
                      CycleCase{"PausedThrice", Before::Paused, 3},
                      CycleCase{"RunningOnce", Before::Running, 1},
                      CycleCase{"RunningTwice", Before::Running, 2},
                      CycleCase{"RunningThrice", Before::Running, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackButtonFlows, ConsentAnsweredDuringTheSecondOfNoIsNotUndone) {
    Freeze(Before::ConsentFrozen);
    Input::TapKey(KeyCode::Escape);
    world.Run(0.2);
    ASSERT_TRUE(world.Click("BackKey/PanelBg/No"));
    world.Run(0.3);
    Thaw(Before::ConsentFrozen);
    world.Run(1.5);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(LevelOneLoads());
}

// The pause button within the second after "no": the pause is the player's last word, and the
// unfreeze still pending from the exit panel must not set the game running behind the pause menu.
struct PauseInTheSecondCase {
    const char* name;
    bool backAgain;     // paused, then back and "no" once more, still within the second
    bool resumeInTime;  // resumed before the second is over
    float scaleAfter;   // what the player sees once the panel's second has long passed
};

class PauseInTheSecond : public BackButtonFlows,
                         public ::testing::WithParamInterface<PauseInTheSecondCase> {};

TEST_P(PauseInTheSecond, TheLastButtonPressedDecidesTheTimeScale) {
    const PauseInTheSecondCase& c = GetParam();
    world.Load("in_game_menu.json");
    world.Frame();
    ASSERT_TRUE(world.Click("Canvas/Objective/OK"));
    world.Run(0.2);
    ASSERT_EQ(Time::timeScale(), 1.0f);

    Input::TapKey(KeyCode::Escape);
    world.Run(0.2);
    ASSERT_TRUE(world.Click("BackKey/PanelBg/No"));
    world.Run(0.4);
    ASSERT_TRUE(world.Click("Canvas/Pause"));
    world.Run(0.1);
    if (c.backAgain) {
        Input::TapKey(KeyCode::Escape);
        world.Run(0.2);
        ASSERT_TRUE(back().PanelShowed);
        ASSERT_TRUE(world.Click("BackKey/PanelBg/No"));
    }
    if (c.resumeInTime) {
        world.Run(0.1);
        ASSERT_TRUE(world.Click("Canvas/PausePanel/Resume"));
    }
    world.Run(2.0);
    EXPECT_EQ(Time::timeScale(), c.scaleAfter);
    if (c.scaleAfter == 0.0f) {
        // The pause menu is still there to resume from, and resuming lets the game run.
        ASSERT_TRUE(world.Click("Canvas/PausePanel/Resume"));
        world.Run(1.5);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    EXPECT_TRUE(LevelOneLoads());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PauseInTheSecond,
    ::testing::Values(PauseInTheSecondCase{"Paused", false, false, 0.0f},
                      PauseInTheSecondCase{"PausedThenBackAndNoAgain", true, false, 0.0f},
                      PauseInTheSecondCase{"PausedAndResumed", false, true, 1.0f},
                      PauseInTheSecondCase{"PausedBackNoAndResumed", true, true, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackButtonTest, YesQuits) {
    back().EscapePressed();
    world.Frame();
    ASSERT_TRUE(world.Click("BackKey/PanelBg/Yes"));
    EXPECT_EQ(world.Count("quit"), 1);
}

TEST_F(BackButtonTest, TheFirstHandlerSurvivesLoadsAndALaterCopyRemovesItself) {
    // Kept as a raw pointer across two scene loads, which works because the handler's object
    // outlives them. The comparisons below are by address, so a copy taking its place would not
    // pass.
    BackButton* first = &back();
    EXPECT_EQ(BackButton::instance.get(), first);
    world.Load("stub_level.json");
    world.Frame();
    ASSERT_TRUE(world.Obj("BackKey"));
    EXPECT_EQ(world.Obj("BackKey")->GetComponent<BackButton>(), first);
    EXPECT_TRUE(world.Obj("BackKey/PanelBg"));

    world.Load("transport_menu.json");  // holds a BackButton of its own
    // The copy is looked for after this frame has given it the chance to remove itself.
    world.Frame();
    std::vector<BackButton*> live = FindObjectsOfType<BackButton>();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], first);
    // The survivor still answers.
    first->EscapePressed();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(PanelOpens(), 1);
}

}  // namespace
}  // namespace convoy
