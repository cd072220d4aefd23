// The combat menu: its level buttons, the rating request, the start of a level by name, the
// survival button, the rewarded-video offer and the exit popup.
#include "shooter/main_menu_controller.h"

#include <gtest/gtest.h>

#include "../flow/menu_harness.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace convoy {
namespace {

using testing::MenuWorld;

class CombatMenuTest : public ::testing::Test {
  protected:
    void Open() {
        world.Load("combat_menu.json");
        world.ClearEvents();  // the fixture's own load
        world.Frame();        // Start
    }
    MainMenuController& menu() { return *world.Obj("Menu")->GetComponent<MainMenuController>(); }
    int Pressable() {
        int n = 0;
        for (int i = 1; i <= 7; ++i)
            if (world.Obj("Menu/LSPanel/Level" + std::to_string(i))
                    ->GetComponent<Button>()
                    ->interactable)
                ++n;
        return n;
    }
    // Play, and on to level selection (5 s).
    void ToLevelSelection() {
        ASSERT_TRUE(world.Click("Menu/MMPanel/Play"));
        ASSERT_TRUE(world.RunUntil([&] { return world.Active("Menu/LSPanel"); }, 6.0));
    }
    MenuWorld world;
};

struct UnlockedCase {
    // -1 and 0 are different cases: a key that was never written opens one level, a stored 0 opens
    // none.
    int stored;  // "LevelsUnlocked"; -1: never written
    int pressable;
};

class CombatLevelsTest : public CombatMenuTest,
                         public ::testing::WithParamInterface<UnlockedCase> {};

TEST_P(CombatLevelsTest, TheFirstUnlockedButtonsArePressable) {
    if (GetParam().stored >= 0) PlayerPrefs::SetInt("LevelsUnlocked", GetParam().stored);
    Open();
    EXPECT_EQ(Pressable(), GetParam().pressable);
    // Pressable means a click reaches the menu.
    ToLevelSelection();
    // The unlocked buttons are the first ones, so their count is also the number of the last one
    // that works.
    const int last = GetParam().pressable;
    if (last > 0) {
        // Both sides of the boundary are tried: with 5 unlocked, button 5 takes the click and
        // button 6 refuses it.
        EXPECT_TRUE(world.Click("Menu/LSPanel/Level" + std::to_string(last)));
        EXPECT_EQ(menu().levelSelected, last);
    }
    // With all seven unlocked there is no next button to try.
    if (last < 7) {
        EXPECT_FALSE(world.Click("Menu/LSPanel/Level" + std::to_string(last + 1)));
    }
}

// Fresh install: one; five after the combat HUD stored 5; a count past the seven buttons there
// are touches those seven only.
INSTANTIATE_TEST_SUITE_P(Counts, CombatLevelsTest,
                         ::testing::Values(UnlockedCase{-1, 1}, UnlockedCase{5, 5},
                                           UnlockedCase{11, 7}, UnlockedCase{0, 0}));

TEST_F(CombatMenuTest, PlayFadesThroughTheLoadingIndicatorToLevelSelectionInFiveSeconds) {
    Open();
    ASSERT_TRUE(world.Click("Menu/MMPanel/Play"));
    // The three runs add up to 1.1, 4.9 and 5.1 s, so the last two close in on the five-second
    // mark from either side.
    world.Run(1.1);
    EXPECT_TRUE(world.Active("Menu/Loading"));
    EXPECT_FALSE(world.Active("Menu/MMPanel"));
    world.Run(3.8);
    EXPECT_FALSE(world.Active("Menu/LSPanel"));
    world.Run(0.2);
    EXPECT_TRUE(world.Active("Menu/LSPanel"));
    EXPECT_FALSE(world.Active("Menu/Loading"));
    // Back to the main panel after a second's fade.
    ASSERT_TRUE(world.Click("Menu/LSPanel/Back"));
    world.Run(1.1);
    EXPECT_TRUE(world.Active("Menu/MMPanel"));
    EXPECT_FALSE(world.Active("Menu/LSPanel"));
}

struct RatingCase {
    const char* name;
    // -1 leaves the key out of the store, which is not the same as storing 0.
    int number, rated;  // stored before the menu opens (-1: never written)
    bool request;       // the rating request opens on Play
    int numberAfter;
};

class RatingTest : public CombatMenuTest, public ::testing::WithParamInterface<RatingCase> {};

// The table shows the rule: a count of 1 waits and is kept, while a count of 2 is set back to 0
// whether or not the request opens. Having rated suppresses the request, not the reset.
TEST_P(RatingTest, PlayAsksForARatingEveryOtherLevelUnlessRated) {
    const RatingCase& c = GetParam();
    if (c.number >= 0) PlayerPrefs::SetInt("NUMBER", c.number);
    if (c.rated >= 0) PlayerPrefs::SetInt("RATED", c.rated);
    Open();
    ToLevelSelection();
    EXPECT_EQ(world.Active("Menu/RateUs"), c.request);
    EXPECT_EQ(PlayerPrefs::GetInt("NUMBER"), c.numberAfter);
    // The menu's own copy must agree with the stored value.
    EXPECT_EQ(menu().numberOfTimes, c.numberAfter);
}

INSTANTIATE_TEST_SUITE_P(Counts, RatingTest,
                         ::testing::Values(RatingCase{"Fresh", -1, -1, false, 0},
                                           RatingCase{"OneLevel", 1, 0, false, 1},
                                           RatingCase{"TwoLevels", 2, 0, true, 0},
                                           RatingCase{"TwoLevelsRated", 2, 1, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatMenuTest, TwoLevelsStartedThenPlayAsksOnceAndAfterRateNeverAgain) {
    Open();
    for (int i = 0; i < 2; ++i) {
        // Called on the component rather than clicked, since the level panel isn't open at this
        // point.
        menu().LevelPressed(world.Obj("Menu/LSPanel/Level1"));
        menu().LoadLevel();
        // Long enough for the fade, yet far short of the load about 11 s after the start, so the
        // same menu is still there for the second round.
        world.Run(1.5);  // the count goes up as the loading panel shows
    }
    EXPECT_EQ(PlayerPrefs::GetInt("NUMBER"), 2);
    // Preferences survive the new load; that is how the count of 2 reaches the fresh menu.
    world.Load("combat_menu.json");  // the menu again
    world.Frame();
    ToLevelSelection();
    EXPECT_TRUE(world.Active("Menu/RateUs"));
    EXPECT_EQ(PlayerPrefs::GetInt("NUMBER"), 0);

    menu().Rate();
    EXPECT_EQ(PlayerPrefs::GetInt("RATED"), 1);
    EXPECT_EQ(world.Count("url", "https://store.example/details?id=games.convoy.transport"), 1);
    // Above the threshold on purpose: the count is due, so RATED alone can be what keeps the
    // request closed.
    PlayerPrefs::SetInt("NUMBER", 3);
    world.Load("combat_menu.json");
    world.Frame();
    ToLevelSelection();
    EXPECT_FALSE(world.Active("Menu/RateUs"));
    EXPECT_EQ(PlayerPrefs::GetInt("NUMBER"), 0);
}

TEST_F(CombatMenuTest, ALevelButtonShowsItsTitlePictureAndDescription) {
    PlayerPrefs::SetInt("LevelsUnlocked", 7);
    Open();
    ToLevelSelection();
    EXPECT_FALSE(world.Active("Menu/LSPanel/Start"));
    ASSERT_TRUE(world.Click("Menu/LSPanel/Level7"));
    EXPECT_EQ(menu().levelSelected, 7);
    EXPECT_EQ(world.Obj("Menu/LSPanel/LevelTitle")->GetComponent<Text>()->text, "Mission 7");
    EXPECT_EQ(world.Obj("Menu/LSPanel/Description")->GetComponent<Text>()->text,
              "Briefing of mission 7.");
    Image* picture = world.Obj("Menu/LSPanel/Picture")->GetComponent<Image>();
    EXPECT_EQ(picture->sprite, "level7");
    EXPECT_EQ(picture->color.a, 1.0f);
    EXPECT_TRUE(world.Active("Menu/LSPanel/Start"));
}

TEST_F(CombatMenuTest, StartLoadsTheSceneNamedAfterTheLevelAndSaysWhichLevelItIs) {
    PlayerPrefs::SetInt("LevelsUnlocked", 7);
    // This value and the mode below are stale on purpose; starting the level has to overwrite
    // both.
    PlayerPrefs::SetInt("LevelNumber", 3);  // left over from an earlier level
    PlayerPrefs::SetString("GameMode", "Career");
    Open();
    ToLevelSelection();
    world.Click("Menu/LSPanel/Level7");
    ASSERT_TRUE(world.Click("Menu/LSPanel/Start"));
    world.Run(1.1);
    EXPECT_TRUE(world.Active("Menu/Loading"));
    EXPECT_FALSE(world.Active("Menu/LSPanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("NUMBER"), 1);
    // 1.1 and 9.8 s make 10.9 s without a load. The next wait allows one more second, which places
    // the load between 10.9 and 11.9 s after the click.
    world.Run(9.8);
    EXPECT_EQ(world.Count("scene_loaded"), 0);
    ASSERT_TRUE(world.RunUntil([&] { return world.Count("scene_loaded") > 0; }, 1.0));
    // The scene is found by its name: level 7 sits at build index 9, so the level number can't
    // serve as an index.
    EXPECT_EQ(world.Count("scene_loaded", "\"index\":9,\"name\":\"Level7\""), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("GameMode"), "Campaign");
}

TEST_F(CombatMenuTest, StartWithoutALevelSceneKeepsTheMenu) {
    Open();
    ToLevelSelection();
    // Set directly, as no button leads to this number.
    menu().levelSelected = 11;  // no scene is named "Level11"
    menu().LoadLevel();
    // Longer than a successful start takes, so a delayed load or panel change would show.
    world.Run(12.0);
    EXPECT_TRUE(world.Active("Menu/LSPanel"));
    EXPECT_FALSE(world.Active("Menu/Loading"));
    // The rating count goes up only for a start that finds its scene; here the key isn't even
    // created.
    EXPECT_FALSE(PlayerPrefs::HasKey("NUMBER"));
    EXPECT_EQ(world.Count("log", "no scene named Level11"), 1);
}

TEST_F(CombatMenuTest, SurvivalLoadsBuildIndexTwelveWithoutCountingForTheRating) {
    Open();
    ToLevelSelection();
    ASSERT_TRUE(world.Click("Menu/LSPanel/Survival"));
    ASSERT_TRUE(world.RunUntil([&] { return world.Count("scene_loaded") > 0; }, 12.0));
    // The comma closes the number in the needle, so an index such as 120 would not match.
    EXPECT_EQ(world.Count("scene_loaded", "\"index\":12,"), 1);
    // Five seconds to reach level selection and eleven from the click to the load, so the clock
    // should stand near 16.
    EXPECT_NEAR(Time::time(), 5.0 + 11.0, 0.2);
    EXPECT_FALSE(PlayerPrefs::HasKey("NUMBER"));
    // Survival is stored as level 10, although its scene has index 12.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 10);
}

struct OfferCase {
    int level;
    const char* text;
};

class OfferTest : public CombatMenuTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, TheOfferPanelOpensWithTheLevelsText) {
    Open();
    // Set directly because the offers go up to level 10 and the panel has seven buttons.
    menu().levelSelected = GetParam().level;
    menu().ShowRewardedPopup();
    // The panel opens even for a level without an offer; what differs is that its text is left
    // alone.
    EXPECT_TRUE(world.Active("Menu/Reward"));
    EXPECT_EQ(world.Obj("Menu/Reward/OfferText")->GetComponent<Text>()->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, OfferTest,
    ::testing::Values(
        OfferCase{3, "Watch video to unlock M4 as a starting weapon!"},
        OfferCase{4, "Watch video to be rewarded with faster running speed!"},
        OfferCase{5, "Watch video to be rewarded with a Sniper Rifle!"},
        OfferCase{6, "Watch video to be rewarded with extra medkit drops!"},
        OfferCase{7, "Watch video to be rewarded with higher dexterity with weapons!"},
        OfferCase{8, "Watch video to be rewarded with faster walking speed!"},
        OfferCase{9, "Watch video to be rewarded with higher dexterity with weapons!"},
        OfferCase{10, "Watch video to be rewarded with a new weapon (Enemy)!"},
        OfferCase{2, "(offer)"},  // no offer: the text it already held
        OfferCase{11, "(offer)"}));

TEST_F(CombatMenuTest, WatchingAnOffersVideoToItsEndStoresTheRewardForThatLevel) {
    Open();
    world.Run(3.0);  // the ad service is up and a rewarded video has loaded
    menu().levelSelected = 4;
    menu().ShowRewardedPopup();
    menu().WatchVideoPressed();
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallRewardedAd\""), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", 0), 0);  // not before the video's end
    ASSERT_TRUE(world.RunUntil([] { return PlayerPrefs::GetInt("RewardedLevel", 0) == 4; }, 10));
    EXPECT_EQ(world.Count("toast", "Reward unlocked for level 4!"), 1);
    // An offer the game has no part for asks for no video.
    menu().levelSelected = 5;
    menu().WatchVideoPressed();
    EXPECT_EQ(world.Count("ads", "\"call\":\"CallRewardedAd\""), 1);
    EXPECT_EQ(world.Count("toast", "No reward for this level yet"), 1);
    world.Run(8);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", 0), 4);
}

TEST_F(CombatMenuTest, TheOfferButtonTogglesThePanel) {
    Open();
    menu().levelSelected = 5;
    menu().ShowRewardedPopup();
    // Half a second passes after each call, so the second one meets an open panel and the check
    // comes once it has had time to close.
    world.Run(0.5);
    menu().ShowRewardedPopup();
    world.Run(0.5);
    EXPECT_FALSE(world.Active("Menu/Reward"));
}

struct ExitCase {
    // Button names are sent to the menu in this order, on one open menu.
    std::vector<std::string> senders;
    bool popup, quits;
};

class CombatExitTest : public CombatMenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CombatExitTest, OnlyPopupYesAndNoAreAnswered) {
    Open();
    for (const auto& s : GetParam().senders) menu().AppExitClicked(s);
    EXPECT_EQ(world.Active("Menu/ExitPopUp"), GetParam().popup);
    EXPECT_EQ(world.Count("quit"), GetParam().quits ? 1 : 0);
    // The main panel stays on in every case, behind an open popup and even after the quit request.
    EXPECT_TRUE(world.Active("Menu/MMPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    Senders, CombatExitTest,
    ::testing::Values(ExitCase{{"popup"}, true, false}, ExitCase{{"popup", "No"}, false, false},
                      ExitCase{{"popup", "Yes"}, true, true}, ExitCase{{"popup", ""}, true, false},
                      ExitCase{{"popup", "no"}, true, false}, ExitCase{{"Quit"}, false, false}));

TEST_F(CombatMenuTest, LinkButtonsOpenTheConfiguredPages) {
    Open();
    menu().More();
    menu().PrivacyPolicy();
    EXPECT_EQ(world.Count("url", "https://store.example/developer?id=studio"), 1);
    EXPECT_EQ(world.Count("url", "https://studio.example/privacy"), 1);
    // Opening the other pages must not count as having rated; that mark is left to Rate.
    EXPECT_FALSE(PlayerPrefs::HasKey("RATED"));
}

}  // namespace
}  // namespace convoy
