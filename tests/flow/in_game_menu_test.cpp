// The in-level menu of a driving scene: objective, level-dependent HUD panels, steering types,
// pause, next level, retry and the way home.
#include "flow/in_game_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "menu_harness.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {
namespace {

using testing::MenuWorld;

class InGameMenuTest : public ::testing::Test {
  protected:
    // Loads the fixture with InGameMenu set to `level`.
    void Open(int level) {
        std::ifstream in(testing::Fixture("scenes/in_game_menu.json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        const std::string field = "\"LevelNumber\": 1";
        const auto at = scene.find(field);
        ASSERT_NE(at, std::string::npos);
        scene.replace(at, field.size(), "\"LevelNumber\": " + std::to_string(level));
        // One file per test process: the tests may run side by side.
        const std::string path = ::testing::TempDir() + "in_game_menu_" + std::to_string(level) +
                                 "_" + std::to_string(::getpid()) + ".json";
        std::ofstream(path) << scene;
        std::string error;
        ASSERT_TRUE(world.engine.scenes().LoadFileNow(path, &error)) << error;
        world.ClearEvents();
        world.Frame();
    }
    InGameMenu& menu() { return *world.Obj("Menu")->GetComponent<InGameMenu>(); }
    MobileInput& input() { return *world.Obj("Player")->GetComponent<MobileInput>(); }
    MenuWorld world;
};

struct PanelCase {
    int level;
    bool rating, currency, track;
};

class InGameMenuPanelsTest : public InGameMenuTest,
                             public ::testing::WithParamInterface<PanelCase> {};

TEST_P(InGameMenuPanelsTest, TheLevelDecidesTheExtraHudPanels) {
    const PanelCase& c = GetParam();
    Open(c.level);
    // The HUD around these panels is hidden at the start, so activeSelf is used to read the
    // panel's own setting whatever its parent's.
    EXPECT_EQ(world.Obj("Canvas/HUD/Rating")->activeSelf(), c.rating);
    EXPECT_EQ(world.Obj("Canvas/HUD/Currency")->activeSelf(), c.currency);
    EXPECT_EQ(world.Active("LeftTrack"), c.track);
    EXPECT_EQ(world.Active("LeftTrack/Car1") && world.Active("LeftTrack/Car2"), c.track);
    // Every level starts on its objective, HUD and pause button hidden.
    EXPECT_TRUE(world.Active("Canvas/Objective"));
    EXPECT_FALSE(world.Active("Canvas/HUD"));
    EXPECT_FALSE(world.Active("Canvas/Pause"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, InGameMenuPanelsTest,
    ::testing::Values(PanelCase{1, false, false, false}, PanelCase{3, true, false, false},
                      PanelCase{4, true, false, false}, PanelCase{5, true, true, false},
                      PanelCase{9, true, true, true}, PanelCase{10, true, true, false}));

// A stored steering type, the HUD controls it must leave switched on, and the mode the vehicle
// must end up in.
struct SteeringCase {
    int stored;
    bool left, right, tilt, arrows;
    int mode;
};

class InGameMenuSteeringTest : public InGameMenuTest,
                               public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(InGameMenuSteeringTest, TheStoredSteeringTypeShowsItsControlsAndSetsTheVehiclesMode) {
    const SteeringCase& c = GetParam();
    // Stored before Open, because the menu applies the type when it starts.
    PlayerPrefs::SetInt("ControlType", c.stored);
    Open(1);
    EXPECT_EQ(world.Obj("Canvas/HUD/LeftWheel")->activeSelf(), c.left);
    EXPECT_EQ(world.Obj("Canvas/HUD/RightWheel")->activeSelf(), c.right);
    EXPECT_EQ(world.Obj("Canvas/HUD/Tilt")->activeSelf(), c.tilt);
    EXPECT_EQ(world.Obj("Canvas/HUD/Arrows")->activeSelf(), c.arrows);
    EXPECT_EQ(input().steeringMode(), c.mode);
    // Exactly one of the three flags may be set. The mode alone would not show a flag left over
    // from the type the scene came with.
    EXPECT_EQ(int(input().steeringWheel) + int(input().tilt) + int(input().buttons), 1);
}

// The scene shows the left wheel, the tilt and the arrows and the vehicle is set to tilt; an
// unknown type changes none of it.
INSTANTIATE_TEST_SUITE_P(
    Types, InGameMenuSteeringTest,
    ::testing::Values(SteeringCase{0, false, true, false, false, MobileInput::kSteeringWheel},
                      SteeringCase{1, false, false, true, false, MobileInput::kTilt},
                      SteeringCase{2, false, false, false, true, MobileInput::kButtons},
                      SteeringCase{7, true, false, true, true, MobileInput::kTilt}));

TEST_F(InGameMenuTest, OkStartsTheDriveAndInLevelTenBringsTheFirstTwoEnemies) {
    Open(10);
    // Frozen first, so that the scale of 1 below can be credited to the OK button.
    Time::SetTimeScale(0.0f);
    ASSERT_TRUE(world.Click("Canvas/Objective/OK"));
    EXPECT_FALSE(world.Active("Canvas/Objective"));
    EXPECT_TRUE(world.Active("Canvas/HUD"));
    EXPECT_TRUE(world.Active("Canvas/Pause"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(world.Active("Enemies/E1"));
    EXPECT_TRUE(world.Active("Enemies/E2"));
    // The third enemy has to stay hidden: OK brings in two.
    EXPECT_FALSE(world.Active("Enemies/E3"));
}

TEST_F(InGameMenuTest, PauseFreezesAtOnceAndResumeRunsAgain) {
    Open(1);
    world.Click("Canvas/Objective/OK");
    ASSERT_TRUE(world.Click("Canvas/Pause"));
    // Read with no frame in between, so the freeze must happen in the click itself.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnPause\""), 1);
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"OnPause\""), 1);
    EXPECT_TRUE(world.Active("Canvas/PausePanel"));
    EXPECT_FALSE(world.Active("Canvas/HUD"));
    EXPECT_FALSE(world.Active("Canvas/Pause"));
    world.Run(0.5);
    ASSERT_TRUE(world.Click("Canvas/PausePanel/Resume"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Resume also takes down the banner that pausing had asked for.
    EXPECT_EQ(world.Count("ads", "HIDE_BANNER"), 1);
    EXPECT_FALSE(world.Active("Canvas/PausePanel"));
    EXPECT_TRUE(world.Active("Canvas/HUD"));
    EXPECT_TRUE(world.Active("Canvas/Pause"));
}

struct NextCase {
    int stored;  // "LevelNumber" before the press
    int loads;   // build index loaded
    bool loadingScreen;
};

class InGameMenuNextTest : public InGameMenuTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(InGameMenuNextTest, NextAdvancesTheLevelAndLoadsItsScene) {
    const NextCase& c = GetParam();
    PlayerPrefs::SetInt("LevelNumber", c.stored);
    Open(1);
    Time::SetTimeScale(0.0f);
    menu().OnNext();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), c.stored + 1);
    EXPECT_EQ(menu().LevelNumber, c.stored + 1);
    EXPECT_EQ(world.Active("Canvas/Loading"), c.loadingScreen);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(
        PlayerPrefs::HasKey("LevelLocked" + std::to_string(c.stored + 1)));  // no unlock here
    world.Frame();
    EXPECT_EQ(world.Count("scene_loaded", "\"index\":" + std::to_string(c.loads) + ","), 1);
}

// Up to 6 as the driving scenes route it (6 comes in without the loading screen); 7 to 10 by the
// level table; past the last level, home.
INSTANTIATE_TEST_SUITE_P(Levels, InGameMenuNextTest,
                         ::testing::Values(NextCase{0, 1, true}, NextCase{1, 1, true},
                                           NextCase{2, 3, true}, NextCase{3, 1, true},
                                           NextCase{4, 4, true}, NextCase{5, 5, false},
                                           NextCase{6, 9, true}, NextCase{9, 12, true},
                                           NextCase{10, 0, true}));

TEST_F(InGameMenuTest, RetryReloadsTheSameSceneAndHomeLoadsTheMenu) {
    auto table = world.engine.scenes().buildTable();
    // Retry loads the current scene again by its build index. Open loads from a file path instead,
    // so this test gives entry 5 the menu fixture and loads it by number; the reload then brings
    // the same menu back.
    table[5].file = "in_game_menu.json";
    world.engine.scenes().SetBuildTable(table);
    std::string error;
    ASSERT_TRUE(world.engine.scenes().LoadNow(5, &error)) << error;
    world.Frame();
    // Without this, the first load of index 5 would be counted along with the one made by Retry.
    world.ClearEvents();
    world.Click("Canvas/Objective/OK");
    world.Click("Canvas/Pause");
    ASSERT_TRUE(world.Click("Canvas/PausePanel/Retry"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.Frame();
    EXPECT_EQ(world.Count("scene_loaded", "\"index\":5,"), 1);

    // The reloaded scene starts on its objective again, so OK and Pause must be pressed once more
    // before Home can be reached.
    world.Click("Canvas/Objective/OK");
    world.Click("Canvas/Pause");
    ASSERT_TRUE(world.Click("Canvas/PausePanel/Home"));
    EXPECT_TRUE(world.Active("Canvas/BackLoading"));
    EXPECT_EQ(world.Count("tween", "\"path\":\"Canvas/BackLoading/Text\",\"open\":true"), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.Frame();
    EXPECT_EQ(world.Count("scene_loaded", "\"index\":0,"), 1);
}

TEST_F(InGameMenuTest, APickedSteeringTypeTakesEffectAndIsKeptOnOk) {
    Open(1);
    menu().InGameSettings();
    EXPECT_TRUE(world.Active("Canvas/Controls"));
    ASSERT_TRUE(world.Click("Canvas/Controls/Buttons"));
    // The pick is held in ControlSwitch alone until OK, which then both sets the vehicle's mode
    // and stores the type. The test stores no type beforehand, and the mode seen until then is the
    // wheel, type 0, not the tilt the scene came with.
    EXPECT_EQ(menu().ControlSwitch, 2);
    EXPECT_EQ(input().steeringMode(), MobileInput::kSteeringWheel);  // the stored type, still
    ASSERT_TRUE(world.Click("Canvas/Controls/OK"));
    EXPECT_EQ(input().steeringMode(), MobileInput::kButtons);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlType"), 2);
    EXPECT_TRUE(world.Active("Canvas/ControlPanel"));
    menu().OnBack();
    EXPECT_FALSE(world.Active("Canvas/Controls"));
}

}  // namespace
}  // namespace convoy
