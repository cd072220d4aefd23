// The boot sequence in front of the combat menu: the disclaimer once per run, 9 s on the first
// visit and 2 s later; a return from a combat level goes straight to level selection.
#include "flow/loading.h"

#include <gtest/gtest.h>

#include "menu_harness.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "shooter/main_menu_controller.h"

namespace convoy {
namespace {

using testing::MenuWorld;
// Each wait of a chain ends on the frame that reaches it (whole seconds are whole frames), so the
// times are exact; the slack is only for reading them as floats.
constexpr double kExact = 1e-4;

class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::SetInt("showConsent", 1); }
    // Seconds of game time from `loadedAt` until the menu's main panel shows.
    double TimeToMenu(double loadedAt) {
        EXPECT_TRUE(world.RunUntil([&] { return world.Active("Menu/MMPanel"); }, 15.0));
        return Time::time() - loadedAt;
    }
    MenuWorld world;
};

TEST_F(LoadingTest, FirstVisitShowsTheDisclaimerThenTheMenuAfterNineSeconds) {
    world.Load("boot.json");
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 576);
    EXPECT_TRUE(Screen::fullScreen());
    world.Run(2.9);
    EXPECT_TRUE(world.Active("Boot/Disclaimer"));
    world.Run(0.2);
    EXPECT_FALSE(world.Active("Boot/Disclaimer"));
    EXPECT_FALSE(world.Active("Menu"));
    EXPECT_NEAR(TimeToMenu(0.0), 9.0, kExact);
    EXPECT_TRUE(world.Active("Menu"));
    EXPECT_FALSE(world.Active("Boot"));
    EXPECT_FALSE(loading::mIsFirstTime);
    // The fade played on creation and at 2, 3 and 7 s.
    EXPECT_EQ(world.Count("tween", "\"path\":\"Fade\""), 4);
}

TEST_F(LoadingTest, ALaterVisitInTheSameRunSkipsTheDisclaimerAndTakesTwoSeconds) {
    world.Load("boot.json");
    world.Run(10.0);
    const double again = Time::time();
    world.Load("boot.json");
    EXPECT_FALSE(world.Active("Boot/Disclaimer"));
    EXPECT_NEAR(TimeToMenu(again), 2.0, kExact);
}

TEST_F(LoadingTest, ReturnFromACombatLevelOpensLevelSelectionAtOnce) {
    CombatMenu::selectionshow = true;
    world.Load("boot.json");
    EXPECT_TRUE(world.Active("Menu/LSPanel"));
    EXPECT_FALSE(world.Active("Menu/MMPanel"));
    EXPECT_FALSE(world.Obj("Menu/LSPanel/Back")->activeSelf());
    EXPECT_FALSE(world.Active("Boot"));
    EXPECT_FALSE(world.Active("Boot/Disclaimer"));
    EXPECT_TRUE(world.Obj("Main Camera")->GetComponent<Animator>()->enabled());
    // Spent: the next visit runs the boot sequence as usual (still the run's first disclaimer).
    EXPECT_FALSE(CombatMenu::selectionshow);
    world.Load("boot.json");
    EXPECT_TRUE(world.Active("Boot/Disclaimer"));
    EXPECT_NEAR(TimeToMenu(Time::time()), 9.0, kExact);
}

TEST_F(LoadingTest, TheMenuCameraStartsItsMusicAndAnimatorWithTheMenu) {
    world.Load("boot.json");
    GameObject* cam = world.Obj("Main Camera");
    world.Run(8.9);
    EXPECT_FALSE(cam->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(cam->GetComponent<Animator>()->enabled());
    world.Run(0.3);
    EXPECT_TRUE(cam->GetComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(cam->GetComponent<Animator>()->enabled());
    EXPECT_EQ(world.Count("log", "Main Camera Not Found"), 0);
}

// Without the camera, or with a camera lacking its music or its animator, the menu still opens
// and the fault is one log line.
class MissingCameraTest : public LoadingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingCameraTest, IsReportedAndTheMenuStillOpens) {
    world.Load("boot.json");
    GameObject* cam = world.Obj("Main Camera");
    const std::string what = GetParam();
    if (what == "camera") cam->name = "Other Camera";
    if (what == "music") Destroy(cam->GetComponent<AudioSource>());
    if (what == "animator") Destroy(cam->GetComponent<Animator>());
    world.Run(9.2);
    EXPECT_TRUE(world.Active("Menu/MMPanel"));
    EXPECT_EQ(world.Count("log", "\"text\":\"Main Camera Not Found\""), 1);
}

INSTANTIATE_TEST_SUITE_P(Missing, MissingCameraTest,
                         ::testing::Values("camera", "music", "animator"));

}  // namespace
}  // namespace convoy
