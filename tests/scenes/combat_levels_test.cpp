// The on-foot combat levels played end to end by convoy-sim's autopilot: each fight reached from
// the combat menu, level 2's fight and its way on to level 3, the survival arenas' best score,
// level 6's tenth kill and its way on to level 7, and level 5's tenth kill, its message and the
// way out through the vehicle entry.
#include <regex>

#include "sim_run.h"

namespace convoy::testing {
namespace {

class CombatLevels : public SimTest {};

struct MenuCase {
    int level;
    int fight;  // the build index of its fight
};

class FromTheCombatMenu : public SimTest, public ::testing::WithParamInterface<MenuCase> {};

// The player picks the level in the combat menu and presses Start; from there the autopilot plays
// (drives level 2's truck, presses the OK of the scenes between) until the fight is loaded.
TEST_P(FromTheCombatMenu, EveryFightIsReachedFromItsLevelsButton) {
    const MenuCase c = GetParam();
    const std::string level = std::to_string(c.level);
    // The level's button: the menu's path to it, with its number put in.
    const std::string script = std::string(R"([
      {"wait_for": {"kind": "active", "path": "Canvas/Menu", "value": true}},
      {"wait_for": {"kind": "active", "path": "Canvas/Fade", "value": false}},
      {"click": "Canvas/Menu/FirstScreen/Combat"},
      {"wait_for": {"kind": "active", "path": "Canvas/Menu/CombatSelection", "value": true}},
      {"wait_for": {"kind": "active", "path": "Canvas/Fade", "value": false}},
      {"click": "Canvas/Menu/CombatSelection/Level)") +
                               level + R"("},
      {"click": "Canvas/Menu/CombatSelection/LevelStartButton"},
      {"wait_for": {"kind": "scene_loaded"}},
      {"autopilot": true},
      {"wait_for": {"kind": "tween", "path": "UI/Opening", "open": true}}
    ])";
    SimRun r =
        Sim({"--set", "showConsent=1", "--set", "LevelsUnlocked=10", "--seconds", "400"}, script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.Find({"\"key\":\"LevelNumber\"", "\"value\":" + level}), -1);
    // The fight's opening comes up in the fight's scene, still playing that level.
    const int fight = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":" + std::to_string(c.fight)});
    ASSERT_GE(fight, 0);
    EXPECT_GT(r.Find({"\"path\":\"UI/Opening\"", "\"open\":true"}, fight), fight);
    EXPECT_EQ(r.Find({"\"key\":\"LevelNumber\""}, fight), -1) << "no other level on the way";
}

INSTANTIATE_TEST_SUITE_P(Levels, FromTheCombatMenu,
                         ::testing::Values(MenuCase{2, 2}, MenuCase{5, 8}, MenuCase{6, 7},
                                           MenuCase{9, 11}, MenuCase{10, 12}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(CombatLevels, LevelTwosFightPlaysToItsEndAndLeadsOnToLevelThree) {
    SimRun r = Sim({"--scene", "2", "--set", "LevelNumber=2", "--set", "LevelNo=2", "--autopilot",
                    "--seconds", "300", "--until", "scene_loaded:index=3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const int opened = r.Find({"\"path\":\"UI/Opening\"", "\"open\":false"});
    const int spawners = r.Find({"\"path\":\"Enemies\"", "\"value\":true"});
    const int last = r.Find({"\"path\":\"UI/Conversation\"", "\"open\":true"});
    const int complete = r.Find({"\"path\":\"UI/LevelCompletePanel\"", "\"open\":true"});
    const int next = r.Find({"\"param\":\"Next\"", "\"value\":\"Level2\""});
    const int loaded = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":3"});
    for (int i : {opened, spawners, last, complete, next, loaded}) ASSERT_GE(i, 0);
    // The opening's OK lets the enemies in; the eighth kill ends the fighting.
    EXPECT_LE(opened, spawners);
    for (const char* line : {"2 dead", "3 dead", "6 dead"}) {
        const int at = r.Find({std::string("\"text\":\"") + line + "\""});
        EXPECT_GT(at, spawners) << line;
        EXPECT_LT(at, last) << line;
    }
    EXPECT_LT(last, complete);
    EXPECT_NE(r.Find({"\"name\":\"Story Mode , Level2 Passed, Easy\""}), -1);
    EXPECT_NE(r.Find({"\"param\":\"Completed\"", "\"value\":\"Level2\""}), -1);
    EXPECT_LT(complete, next);
    EXPECT_LT(next, loaded);
    EXPECT_NE(r.Find({"\"key\":\"LevelNumber\"", "\"value\":3"}), -1);
    EXPECT_EQ(r.CountOf("\"path\":\"UI/LevelFailedPanel\",\"open\":true"), 0);
}

struct ArenaCase {
    int scene;
    int level;
};

class SurvivalArenas : public SimTest, public ::testing::WithParamInterface<ArenaCase> {
  protected:
    SimRun Play(int stored) {
        std::vector<std::string> args = {
            "--scene",     std::to_string(GetParam().scene),
            "--set",       "LevelNumber=" + std::to_string(GetParam().level),
            "--autopilot", "--trace-text",
            "--seconds",   "600",
            "--until",     "tween:path=UI/LevelFailedPanel"};
        if (stored >= 0) {
            args.push_back("--set");
            args.push_back("HIGHSCORE=" + std::to_string(stored));
        }
        return Sim(args);
    }
    // The score the failure panel shows, from its last text.
    static int FinalScore(const SimRun& r) {
        int score = -1;
        const std::regex shown("\"text\":\"Your final score is ([0-9]+)\"");
        for (auto& l : r.lines) {
            std::smatch m;
            if (std::regex_search(l, m, shown)) score = std::stoi(m[1]);
        }
        return score;
    }
};

TEST_P(SurvivalArenas, TheAutopilotOutlastsTwoWavesAndTheBestScoreIsKeptOnlyWhenBeaten) {
    SimRun first = Play(-1);
    ASSERT_EQ(first.code, 0) << first.err;
    // Waves 1 and 2 fought to their ends: the third began before the player fell.
    EXPECT_GE(first.Find({"\"text\":\"Wave 3\""}), 0);
    const int kills = FinalScore(first);
    ASSERT_GE(kills, 8);  // both first waves of either arena hold 4 enemies each, at least
    EXPECT_EQ(first.CountOf("\"key\":\"HIGHSCORE\""), 1);
    EXPECT_NE(first.Find({"\"key\":\"HIGHSCORE\"", "\"value\":" + std::to_string(kills)}), -1);
    EXPECT_NE(first.Find({"\"name\":\"Survival Mode , Highscore: " + std::to_string(kills) + "\""}),
              -1);

    // A run that stays below the stored best stores nothing and shows the best.
    SimRun second = Play(kills + 50);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.CountOf("\"key\":\"HIGHSCORE\""), 1);  // only the --set before the start
    EXPECT_EQ(FinalScore(second), kills + 50);
}

INSTANTIATE_TEST_SUITE_P(Arenas, SurvivalArenas,
                         ::testing::Values(ArenaCase{11, 9}, ArenaCase{12, 10}),
                         [](const auto& info) {
                             return "Scene" + std::to_string(info.param.scene);
                         });

TEST_F(CombatLevels, LevelSixsTenthKillOfAWaveCompletesItAndNextLoadsLevelSeven) {
    SimRun r = Sim({"--scene", "7", "--set", "LevelNumber=6", "--autopilot", "--seconds", "400",
                    "--until", "scene_loaded:index=9"});
    ASSERT_EQ(r.code, 0) << r.err;
    const int complete = r.Find({"\"path\":\"UI/CompleteFamily\"", "\"open\":true"});
    ASSERT_GE(complete, 0);
    EXPECT_GT(complete, r.Find({"\"text\":\"9 dead\""}));
    EXPECT_GT(complete, r.Find({"\"text\":\"Wave 2\""}));  // wave 1 holds only four
    EXPECT_NE(r.Find({"\"key\":\"LevelLocked7\"", "\"value\":1"}, complete), -1);
    EXPECT_NE(r.Find({"\"key\":\"LevelNumber\"", "\"value\":7"}, complete), -1);
}

TEST_F(CombatLevels, LevelFivesTenthKillOpensTheEntryAndTheWayOutLeadsOnToLevelSix) {
    SimRun r = Sim({"--scene", "8", "--set", "LevelNumber=5", "--autopilot", "--trace-text",
                    "--seconds", "400", "--until", "scene_loaded:index=5"});
    ASSERT_EQ(r.code, 0) << r.err;
    const int entry = r.Find({"\"path\":\"Level5/Vehicle Entry\"", "\"value\":true"});
    const int message = r.Find({"\"text\":\"Find a vehcile to leave this area.\""});
    const int shut = r.Find({"\"path\":\"UI/MessagePanel\"", "\"open\":false"});
    const int camera = r.Find({"\"path\":\"Level5/Break Out/Break Out Camera\"", "\"value\":true"});
    for (int i : {entry, message, shut, camera}) ASSERT_GE(i, 0);
    EXPECT_GT(entry, r.Find({"\"text\":\"9 dead\""}));
    EXPECT_LT(entry, message);
    EXPECT_NEAR(r.T(shut) - r.T(entry), 5.0, 0.05);
    EXPECT_LT(entry, camera);
    // Walking in hands the picture to the cut-scene: the on-foot player and the waves go, and
    // no wave display is left up.
    EXPECT_NE(r.Find({"\"path\":\"FPS Rig\"", "\"value\":false"}, entry), -1);
    EXPECT_NE(r.Find({"\"path\":\"Waves\"", "\"value\":false"}, entry), -1);
    EXPECT_NE(r.Find({"\"path\":\"FPS HUD/WaveText(Clone)\"", "\"value\":false"}, entry), -1);
    EXPECT_EQ(r.Find({"\"text\":\"Wave "}, camera), -1) << "no wave after the player left";
    // The cut-scene's end: a view from outside the gate and the story card, whose OK completes
    // level 5; Next goes on to level 6.
    const int drive = r.Find({"\"path\":\"Level5/Break Out/Drive\"", "\"value\":true"}, camera);
    const int complete = r.Find({"\"path\":\"UI/LevelCompletePanel\"", "\"open\":true"}, drive);
    ASSERT_GE(drive, 0);
    ASSERT_GE(complete, 0);
    EXPECT_NE(r.Find({"\"key\":\"LevelNumber\"", "\"value\":6"}, complete), -1);
    EXPECT_EQ(r.CountOf("\"path\":\"UI/LevelFailedPanel\",\"open\":true"), 0);
}

}  // namespace
}  // namespace convoy::testing
