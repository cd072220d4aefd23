// The transport menu: its camera tour, level selection with its padlocks, the start of a level
// behind the loading bar, and the exit popup.
#include "flow/orvo_main_menu_background.h"

#include <gtest/gtest.h>

#include <optional>

#include "flow/level_unlocker.h"
#include "menu_harness.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"

namespace convoy {
namespace {

using testing::MenuWorld;

class TransportMenuTest : public ::testing::Test {
  protected:
    void Open() {
        world.Load("transport_menu.json");
        world.Frame();  // Start
    }
    OrvoMainMenuBackground& menu() {
        return *world.Obj("Main Camera")->GetComponent<OrvoMainMenuBackground>();
    }
    float Fill() {
        return world.Obj("Canvas/LoadingScreen/Bar")->GetComponent<Image>()->FillAmount();
    }
    int ScenesLoaded(int index) {
        return world.Count("scene_loaded", "\"index\":" + std::to_string(index) + ",");
    }
    MenuWorld world;
};

TEST_F(TransportMenuTest, StartHidesTheLoadingScreenAsksForTheMenuBannerAndPlacesTheCamera) {
    Open();
    EXPECT_FALSE(world.Active("Canvas/LoadingScreen"));
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"MainMenu\""), 1);
    // PointToStart is 2: the camera starts exactly on that station.
    const Vector3 p = world.Obj("Main Camera")->transform().position();
    EXPECT_NEAR(p.x, 20.0f, 0.01f);
    EXPECT_NEAR(p.y, 5.0f, 0.01f);
}

TEST_F(TransportMenuTest, CameraTourVisitsTheStationsInTurnEverySevenSeconds) {
    Open();
    // Half a second moves the samples off the moment of switching. They fall at 0.5, 7.5, 14.5 s
    // and so on, so a frame of rounding at a multiple of seven cannot change which station is
    // read.
    world.Run(0.5);
    // Four stations, starting at 2: 2, 3, 0, 1, 2 ...
    const int expected[] = {2, 3, 0, 1, 2, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(menu().PointToStart, expected[k]) << "after " << 7 * k + 0.5 << " s";
        world.Run(7.0);
    }
}

TEST_F(TransportMenuTest, CameraDriftsOnePercentOfTheRemainingWayEachPhysicsStep) {
    Open();
    world.Run(6.9);  // still heading for station 2, where it started
    Transform& cam = world.Obj("Main Camera")->transform();
    EXPECT_NEAR(cam.position().x, 20.0f, 0.01f);
    // This takes the clock from 6.9 to 7.1 s, just past the first switch. Some steps towards
    // station 3 have then already run, so the checks below measure from the current position and
    // not from x = 20.
    world.Run(0.2);  // now station 3 at (30, 0, 10)
    ASSERT_EQ(menu().PointToStart, 3);
    const Vector3 before = cam.position();
    world.engine.Frame(0.02);  // exactly one physics step
    const Vector3 after = cam.position();
    // The step is a share of what is left, so it shrinks as the camera nears the station: with 10
    // units to go it moves 0.1, with 5 to go only 0.05.
    EXPECT_NEAR(after.x - before.x, (30.0f - before.x) * 0.01f, 1e-3f);
    EXPECT_NEAR(after.z - before.z, (10.0f - before.z) * 0.01f, 1e-3f);
}

TEST_F(TransportMenuTest, PlayOpensLevelSelectionWithTheSelectionInterstitialAndBackClosesIt) {
    Open();
    ASSERT_TRUE(world.Click("Canvas/FirstScreen/Play"));
    EXPECT_TRUE(world.Active("Canvas/LevelSelection"));
    EXPECT_EQ(
        world.Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"SelectionScene\""), 1);
    world.Run(0.5);
    ASSERT_TRUE(world.Click("Canvas/LevelSelection/Back"));
    world.Run(0.5);
    EXPECT_FALSE(world.Active("Canvas/LevelSelection"));
    EXPECT_TRUE(world.Active("Canvas/FirstScreen"));
}

// What a level button shows and does, by what the store holds for it beforehand.
struct LockCase {
    const char* button;
    int id;
    // An empty value means that the key is not written at all, which is a different start from a
    // stored 0: a fresh install against a level saved as locked.
    std::optional<int> stored;  // "LevelLocked" + id before the menu opens
    bool padlock;               // shown over the button
    int loads;                  // build index loaded, -1 for none
};

// Takes Open and the helpers from the menu fixture and adds the LockCase row, so each row gets a
// new world.
class LevelButtonTest : public TransportMenuTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LevelButtonTest, PadlockAndPress) {
    const LockCase& c = GetParam();
    const std::string key = "LevelLocked" + std::to_string(c.id);
    // This must come before Open and the Play click, since the buttons read their stored value
    // when the selection screen first appears.
    if (c.stored) PlayerPrefs::SetInt(key, *c.stored);
    Open();
    world.Click("Canvas/FirstScreen/Play");
    const std::string path = std::string("Canvas/LevelSelection/") + c.button;
    EXPECT_EQ(world.Active(path + "/Lock"), c.padlock);
    // Drops what opening the menu and pressing Play have logged, so the counts below belong to the
    // level press alone.
    world.ClearEvents();

    // The click has to succeed for locked levels too. A padlock does not disable the button; the
    // press is still reported and only the load is withheld.
    ASSERT_TRUE(world.Click(path));
    // Every press names the level to analytics, after "LevelNo" has been written.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNo"), c.id);
    const auto started = world.Events("analytics", "\"param\":\"Started\"");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].Has("\"value\":\"Level" + std::to_string(c.id) + "\""));
    EXPECT_EQ(world.Active("Canvas/LoadingScreen"), c.loads >= 0);

    // The bar needs about 10 s, so 12 s lets an open level arrive. For a refused one it is long
    // enough to show that nothing loads late.
    world.Run(12.0);
    if (c.loads >= 0) {
        EXPECT_EQ(ScenesLoaded(c.loads), 1);
        // LevelNumber is written only when a level really starts, while LevelNo above is written
        // on every press. The other branch checks that a refused press leaves LevelNumber absent.
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), c.id);
        EXPECT_EQ(PlayerPrefs::GetString("GameMode"), "Campaign");
    } else {
        EXPECT_EQ(world.Count("scene_loaded"), 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("LevelNumber"));
        EXPECT_EQ(world.Count("ads", "Gameplay"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelButtonTest,
    ::testing::Values(LockCase{"Level1", 1, std::nullopt, false, 1},  // level 1 is always open
                      LockCase{"Level1", 1, 0, false, 1},  // ... even when stored as locked
                      LockCase{"Level2", 2, std::nullopt, true, -1},  // fresh install: locked
                      LockCase{"Level2", 2, 1, false, 1},             // after level 1's drop-off
                      LockCase{"Level7", 7, 2, true, 9},  // 2 plays, keeps the padlock; scene 9
                      LockCase{"Level11", 11, 1, false, -1}),  // no scene: no loading screen
    [](const auto& info) {
        return std::string(info.param.button) + "_" +
               (info.param.stored ? std::to_string(*info.param.stored) : "fresh");
    });

TEST_F(TransportMenuTest, FirstRunWritesEachButtonsSetValueAndLaterRunsKeepTheStoredOne) {
    Open();
    // The buttons are created with the level-selection screen, when it first opens.
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelLocked2"));
    world.Click("Canvas/FirstScreen/Play");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked1"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("LevelLocked2"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked2"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked11"), 1);
    auto* unlocker = world.Obj("Canvas/LevelSelection/Level7")->GetComponent<LevelUnlocker>();
    PlayerPrefs::SetInt("LevelLocked7", 1);  // won meanwhile; read again on the next visit
    EXPECT_EQ(unlocker->levelLocked, 0);
    world.Load("transport_menu.json");
    world.Frame();
    world.Click("Canvas/FirstScreen/Play");
    EXPECT_EQ(world.Obj("Canvas/LevelSelection/Level7")->GetComponent<LevelUnlocker>()->levelLocked,
              1);
    EXPECT_FALSE(world.Obj("Canvas/LevelSelection/Level7/Lock")->activeSelf());
}

TEST_F(TransportMenuTest, AnOpenLevelStartsBehindTheBarAndComesInOnlyWhenTheBarIsFull) {
    Open();
    world.Click("Canvas/FirstScreen/Play");
    world.ClearEvents();
    ASSERT_TRUE(world.Click("Canvas/LevelSelection/Level1"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 1);
    EXPECT_TRUE(world.Active("Canvas/LoadingScreen"));
    // The interstitial at Gameplay, then the banner goes; "Started" comes last.
    const auto ads = world.Events("ads");
    ASSERT_GE(ads.size(), 2u);
    EXPECT_TRUE(ads[0].Has("\"call\":\"CallInterstitialAd\",\"placement\":\"Gameplay\""));
    EXPECT_TRUE(ads[1].Has("\"call\":\"HIDE_BANNER\""));
    EXPECT_EQ(
        world.Count("analytics",
                    "\"event\":\"LevelProgression\",\"param\":\"Started\",\"value\":\"Level1\""),
        1);

    // The scene waits, loaded, until the bar is full: 101 steps of 0.1 s.
    ASSERT_TRUE(world.RunUntil([&] { return ScenesLoaded(1) > 0 || Fill() >= 1.0f; }, 15.0));
    EXPECT_EQ(ScenesLoaded(1), 0) << "the scene came in before the bar was full";
    EXPECT_GE(Time::time(), 10.0f);
    world.Run(0.2);
    EXPECT_EQ(ScenesLoaded(1), 1);
    EXPECT_TRUE(world.Active("LevelRoot"));
}

TEST_F(TransportMenuTest, PressesWhileALevelIsLoadingStartNoSecondLoad) {
    // Level 7 is stored as open, so its press can be turned down only because level 1 is already
    // loading, not because of a lock.
    PlayerPrefs::SetInt("LevelLocked7", 1);
    Open();
    world.Click("Canvas/FirstScreen/Play");
    world.Click("Canvas/LevelSelection/Level1");
    world.Run(2.0);
    world.Click("Canvas/LevelSelection/Level7");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 1);
    const float fill = Fill();
    world.Run(1.0);
    // One routine adds about 0.01 every 0.1 s, so roughly 0.1 in this second. Two would add about
    // 0.2, and the limit of 0.15 lies between them.
    EXPECT_LT(Fill() - fill, 0.15f) << "a second bar routine would fill twice as fast";
    world.Run(9.0);
    EXPECT_EQ(ScenesLoaded(1), 1);
    EXPECT_EQ(ScenesLoaded(9), 0);
}

// The exit popup's answers, from the first screen.
struct ExitCase {
    // Passed to AppExitClicked one after another, so a row can open the popup and then answer it.
    std::vector<std::string> senders;
    bool firstScreen, popup, quits;
};

class ExitPopupTest : public TransportMenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitPopupTest, Answers) {
    const ExitCase& c = GetParam();
    Open();
    for (const auto& s : c.senders) menu().AppExitClicked(s);
    EXPECT_EQ(world.Active("Canvas/FirstScreen"), c.firstScreen);
    EXPECT_EQ(world.Active("Canvas/ExitPopUp"), c.popup);
    EXPECT_EQ(world.Count("quit"), c.quits ? 1 : 0);
    // The AppExit ad belongs to opening the popup. Answering Yes or No adds no second one, and an
    // unknown sender asks for none.
    const bool asked = !c.senders.empty() && c.senders[0] == "popup";
    EXPECT_EQ(world.Count("ads", "\"placement\":\"AppExit\""), asked ? 1 : 0);
}

// After Yes the popup is still showing when the quit is logged. An empty or unknown sender leaves
// both the first screen and the popup hidden.
INSTANTIATE_TEST_SUITE_P(Senders, ExitPopupTest,
                         ::testing::Values(ExitCase{{"popup"}, false, true, false},
                                           ExitCase{{"popup", "No"}, true, false, false},
                                           ExitCase{{"popup", "Yes"}, false, true, true},
                                           ExitCase{{""}, false, false, false},
                                           ExitCase{{"maybe"}, false, false, false}));

// Goes through the scene's own button wiring, where the cases above call the handler directly.
// Pressing Exit twice also shows that the popup can be opened again after a No.
TEST_F(TransportMenuTest, ExitPopupButtonsRunThroughTheScene) {
    Open();
    ASSERT_TRUE(world.Click("Canvas/FirstScreen/Exit"));
    ASSERT_TRUE(world.Click("Canvas/ExitPopUp/No"));
    EXPECT_TRUE(world.Active("Canvas/FirstScreen"));
    ASSERT_TRUE(world.Click("Canvas/FirstScreen/Exit"));
    ASSERT_TRUE(world.Click("Canvas/ExitPopUp/Yes"));
    EXPECT_EQ(world.Count("quit"), 1);
}

TEST_F(TransportMenuTest, ExitButtonOpensTheBackKeyPanel) {
    Open();
    ASSERT_TRUE(world.Click("Canvas/FirstScreen/Quit"));
    EXPECT_TRUE(world.Active("BackKey/PanelBg"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TransportMenuTest, LinkButtonsOpenTheConfiguredAddresses) {
    Open();
    menu().RateBtnClicked();
    menu().MoreBtnClicked();
    menu().PrivacyBtnClicked();
    const auto urls = world.Events("url");
    // Asserted, not just expected, because the lines below index the list. They also rely on the
    // order of the three calls above.
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_TRUE(urls[0].Has("https://store.example/details?id=games.convoy.transport"));
    EXPECT_TRUE(urls[1].Has("https://store.example/developer?id=studio"));
    EXPECT_TRUE(urls[2].Has("https://studio.example/privacy"));
}

}  // namespace
}  // namespace convoy
