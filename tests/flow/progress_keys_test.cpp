#include "flow/progress_keys.h"

#include <gtest/gtest.h>

#include "flow_scene.h"
#include "support/asset_roots.h"

namespace convoy::testing {
namespace {

// The level key has no separator and the other has a space. Saved games are found by these exact
// strings, so a changed spelling would lose stored progress. The two-digit cases rule out zero
// padding.
TEST(ProgressKeysTest, NumberedKeysAppendPlainDecimals) {
    struct Case {
        std::string key;
        const char* expected;
    };
    const Case cases[] = {
        {progress::LevelLockedKey(1), "LevelLocked1"},
        {progress::LevelLockedKey(2), "LevelLocked2"},
        {progress::LevelLockedKey(10), "LevelLocked10"},
        {progress::BusLockedKey(0), "locked 0"},
        {progress::BusLockedKey(3), "locked 3"},
        {progress::BusLockedKey(12), "locked 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(ProgressKeysTest, LevelTableMapsTheTenLevelsAndNothingElse) {
    // The position in the array is the level id and -1 stands for no scene. Levels 1, 2 and 4
    // share scene 1, so a scene index cannot be turned back into a level.
    const int expected[] = {-1, 1, 1, 3, 1, 4, 5, 9, 10, 11, 12, -1};  // ids 0..11
    for (int id = 0; id <= 11; ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        auto scene = progress::SceneForLevel(id);
        if (expected[id] < 0)
            EXPECT_FALSE(scene.has_value());
        else
            EXPECT_EQ(scene.value_or(-1), expected[id]);
    }
    EXPECT_FALSE(progress::SceneForLevel(-3).has_value());
}

TEST(ProgressKeysTest, EveryLevelsSceneAnswersToItsNameInTheBuildTable) {
    // The combat menu loads "Level" + n by name; that must be the scene the table gives for n.
    Engine engine;
    support::AssetRoots roots({CONVOY_SOURCE_DIR "/assets"});
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadBuildTable(&error)) << error;
    for (int id = progress::kFirstLevel; id <= progress::kLastLevel; ++id) {
        SCOPED_TRACE("Level" + std::to_string(id));
        const BuildEntry* byName = engine.scenes().Entry("Level" + std::to_string(id));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->index, progress::SceneForLevel(id).value());
    }
}

class ProgressPrefsTest : public FlowScene {};

TEST_F(ProgressPrefsTest, UnlockTestsAcceptWhatEachCallerAccepts) {
    EXPECT_FALSE(progress::IsLevelPlayable(3)) << "absent reads as locked";
    struct Case {
        int stored;
        bool playable;  // transport menu: above 0
        bool unlocked;  // career menu, lock image: exactly 1
    };
    // A stored 2 separates the two tests: it is above 0 but not exactly 1. A negative value fails
    // both.
    const Case cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {-1, false, false}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("LevelLocked3", c.stored);
        EXPECT_EQ(progress::IsLevelPlayable(3), c.playable) << c.stored;
        EXPECT_EQ(progress::IsLevelUnlockedExactly(3), c.unlocked) << c.stored;
    }
    progress::UnlockLevel(10);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelLocked10"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelLocked010"));
}

TEST_F(ProgressPrefsTest, AdvanceStartsAtLevelOneOnAFreshInstall) {
    // A missing LevelNumber reads as 0, so the first advance gives 1. Each call stores the new
    // number as well as returning it.
    EXPECT_EQ(progress::CurrentLevel(), 0);
    EXPECT_EQ(progress::AdvanceLevel(), 1);
    EXPECT_EQ(progress::AdvanceLevel(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelLocked2")) << "advancing unlocks nothing by itself";
}

TEST_F(ProgressPrefsTest, ProgressEventNamesTheLevelChosenInTheMenu) {
    // Chosen level 1 in the menu, then moved on to level 4 by next-level steps.
    PlayerPrefs::SetInt("LevelNo", 1);
    PlayerPrefs::SetInt("LevelNumber", 4);
    events.clear();
    progress::ReportLevelProgress(progress::kCompleted);
    progress::ReportLevelProgress(progress::kRestart);
    // Compares the whole list, so an extra event or a changed order fails too. Both events say
    // Level1 because they take LevelNo, not LevelNumber, which is 4 here.
    EXPECT_EQ(Of("analytics"),
              (std::vector<std::string>{
                  "\"event\":\"LevelProgression\",\"param\":\"Completed\",\"value\":\"Level1\"",
                  "\"event\":\"LevelProgression\",\"param\":\"Restart\",\"value\":\"Level1\""}));
}

}  // namespace
}  // namespace convoy::testing
