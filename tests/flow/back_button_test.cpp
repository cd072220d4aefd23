// The back-key handler: one for the run, the exit panel that freezes the game, and its answers.
#include "flow/back_button.h"

#include <gtest/gtest.h>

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
    world.Frame();
    EXPECT_EQ(world.Count("ads", "\"placement\":\"AppExit\""), 1);
    // Answered, it listens again.
    world.Click("BackKey/PanelBg/No");
    world.Run(1.2);
    Input::TapKey(KeyCode::Escape);
    world.Frame();
    EXPECT_EQ(PanelOpens(), 2);
}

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
    const double closedAt = world.realtime();
    EXPECT_FALSE(back().PanelShowed);
    ASSERT_TRUE(world.RunUntil([] { return Time::timeScale() == 1.0f; }, 3.0));
    EXPECT_NEAR(world.realtime() - closedAt, 1.0, 0.05);
    EXPECT_FALSE(world.Active("BackKey/PanelBg"));
}

TEST_F(BackButtonTest, AGamePausedBehindThePanelStaysPausedAfterNo) {
    Time::SetTimeScale(0.0f);  // a pause panel is open
    back().EscapePressed();
    world.Frame();
    back().Btn_No();
    world.Run(2.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(BackButtonTest, ReopenedWhileClosingTheGameStaysFrozen) {
    back().EscapePressed();
    world.Frame();
    back().Btn_No();
    world.Run(0.5);
    back().EscapePressed();
    world.Run(1.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(back().PanelShowed);
    EXPECT_EQ(PanelOpens(), 2);
}

TEST_F(BackButtonTest, YesQuits) {
    back().EscapePressed();
    world.Frame();
    ASSERT_TRUE(world.Click("BackKey/PanelBg/Yes"));
    EXPECT_EQ(world.Count("quit"), 1);
}

TEST_F(BackButtonTest, TheFirstHandlerSurvivesLoadsAndALaterCopyRemovesItself) {
    BackButton* first = &back();
    EXPECT_EQ(BackButton::instance.get(), first);
    world.Load("stub_level.json");
    world.Frame();
    ASSERT_TRUE(world.Obj("BackKey"));
    EXPECT_EQ(world.Obj("BackKey")->GetComponent<BackButton>(), first);
    EXPECT_TRUE(world.Obj("BackKey/PanelBg"));

    world.Load("transport_menu.json");  // holds a BackButton of its own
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
