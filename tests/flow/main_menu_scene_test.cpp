// The game's front door, build index 0, played headless through convoy-sim with the scripts of
// tests/fixtures/menus/scripts, from a fresh data folder; and in process, for what lives only for
// one run (the intro and the disclaimer once per run, the return from a combat level).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "menu_harness.h"
#include "platform/anim/animator.h"
#include "platform/prefs/player_prefs.h"
#include "shooter/main_menu_controller.h"
#include "support/process.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::MenuWorld;

std::string SimPath() {
    if (const char* p = std::getenv("CONVOY_SIM"); p && *p) return p;
    return std::string(CONVOY_BINARY_DIR) + "/convoy-sim";
}

struct SimRun {
    int exitCode = -1;
    std::vector<json> events;
    // Events of a kind whose fields include all of `match`.
    std::vector<json> Find(const std::string& kind, const json& match = json::object()) const {
        std::vector<json> out;
        for (const json& e : events) {
            if (e.value("kind", "") != kind) continue;
            bool all = true;
            for (auto& [k, v] : match.items())
                if (!e.contains(k) || e[k] != v) all = false;
            if (all) out.push_back(e);
        }
        return out;
    }
    const json* First(const std::string& kind, const json& match = json::object()) const {
        for (const json& e : events)
            if (e.value("kind", "") == kind) {
                bool all = true;
                for (auto& [k, v] : match.items())
                    if (!e.contains(k) || e[k] != v) all = false;
                if (all) return &e;
            }
        return nullptr;
    }
};

class MainMenuSceneRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Per process: other checkouts may run the same tests at the same time.
        data = fs::path(::testing::TempDir()) /
               ("menus-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
    }
    // Runs scene 0 with a script; `extra` are further options.
    SimRun Sim(const std::string& script, const std::vector<std::string>& extra = {},
               double seconds = 60) {
        const fs::path transcript = data / (script + ".jsonl");
        std::vector<std::string> argv{SimPath(),
                                      "--data-dir",
                                      data.string(),
                                      "--seconds",
                                      std::to_string(seconds),
                                      "--script",
                                      testing::Fixture("scripts/" + script + ".json"),
                                      "--transcript",
                                      transcript.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        SimRun r;
        r.exitCode = support::Command(argv).Err((data / "stderr.txt").string()).Run();
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) r.events.push_back(json::parse(line));
        if (r.exitCode != 0)
            ADD_FAILURE() << "convoy-sim " << script << " ended with " << r.exitCode << ": "
                          << support::ReadFile(data / "stderr.txt");
        return r;
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path data;
};

TEST_F(MainMenuSceneRun, FirstLaunchAsksForConsentPlaysTheIntroAndStartsLevelOneBehindTheBar) {
    const SimRun r = Sim("first_launch");
    // Frozen at launch, with the dialog up.
    const json* frozen = r.First("time_scale", {{"value", 0}});
    ASSERT_TRUE(frozen);
    EXPECT_EQ((*frozen)["t"], 0);
    ASSERT_TRUE(r.First("active", {{"path", "Canvas/Consent/Dialog"}, {"value", true}}));
    // Yes stores both keys and lets the game run.
    ASSERT_TRUE(r.First("prefs", {{"key", "showConsent"}, {"value", 1}}));
    ASSERT_TRUE(r.First("prefs", {{"key", "setConsent"}, {"value", 1}}));
    const json* yes = r.First("time_scale", {{"value", 1}});
    ASSERT_TRUE(yes);
    EXPECT_GE((*yes)["rt"].get<double>(), 2.9);
    // The intro: 8 s of game time (which stood still behind the dialog), then the music.
    const json* music = r.First("active", {{"path", "Music"}, {"value", true}});
    ASSERT_TRUE(music);
    EXPECT_NEAR((*music)["t"].get<double>(), 8.0, 0.1);
    EXPECT_TRUE(r.First("active", {{"path", "Canvas/Intro"}, {"value", false}}));
    // The disclaimer, then the menu at 9 s.
    const json* menu = r.First("active", {{"path", "Canvas/Menu"}, {"value", true}});
    ASSERT_TRUE(menu);
    EXPECT_NEAR((*menu)["t"].get<double>(), 9.0, 0.1);
    // Play: level selection, with its interstitial.
    EXPECT_TRUE(r.First("tween", {{"path", "Canvas/Menu/LevelSelection"}, {"open", true}}));
    EXPECT_TRUE(r.First("ads", {{"call", "CallInterstitialAd"}, {"placement", "SelectionScene"}}));
    // The locked level 2: "LevelNo" and "Started", nothing loaded.
    EXPECT_TRUE(r.First("prefs", {{"key", "LevelNo"}, {"value", 2}}));
    EXPECT_TRUE(r.First(
        "analytics", {{"event", "LevelProgression"}, {"param", "Started"}, {"value", "Level2"}}));
    EXPECT_FALSE(r.First("prefs", {{"key", "LevelNumber"}, {"value", 2}}));
    // Level 1: the keys, the bar, the ads, "Started"; scene 1 comes in only with a full bar.
    const json* pressed = r.First("prefs", {{"key", "LevelNumber"}, {"value", 1}});
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(r.First("prefs", {{"key", "LevelNo"}, {"value", 1}}));
    EXPECT_TRUE(r.First("active", {{"path", "Canvas/LoadingScreen"}, {"value", true}}));
    EXPECT_TRUE(r.First("ads", {{"call", "CallInterstitialAd"}, {"placement", "Gameplay"}}));
    EXPECT_TRUE(r.First("ads", {{"call", "HIDE_BANNER"}}));
    EXPECT_TRUE(r.First(
        "analytics", {{"event", "LevelProgression"}, {"param", "Started"}, {"value", "Level1"}}));
    const json* loaded = r.First("scene_loaded", {{"index", 1}});
    ASSERT_TRUE(loaded);
    // 101 steps of 0.1 s, each ending on the frame that reaches it: six frames at 60 fps.
    const double barSeconds = (*loaded)["t"].get<double>() - (*pressed)["t"].get<double>();
    EXPECT_NEAR(barSeconds, 10.1, 1e-6);
}

TEST_F(MainMenuSceneRun, AnsweredConsentIsNotAskedAgainButADeclinedOneIs) {
    Sim("first_launch");
    SimRun again = Sim("idle");
    EXPECT_FALSE(again.First("active", {{"path", "Canvas/Consent/Dialog"}, {"value", true}}));
    EXPECT_FALSE(again.First("time_scale", {{"value", 0}}));

    fs::remove_all(data);
    fs::create_directories(data);
    SimRun declined = Sim("decline");
    EXPECT_TRUE(declined.First("prefs", {{"key", "setConsent"}, {"value", 0}}));
    EXPECT_FALSE(declined.First("prefs", {{"key", "showConsent"}}));
    EXPECT_TRUE(declined.First("time_scale", {{"value", 1}}));
    SimRun next = Sim("idle");
    EXPECT_TRUE(next.First("active", {{"path", "Canvas/Consent/Dialog"}, {"value", true}}));
    EXPECT_TRUE(next.First("time_scale", {{"value", 0}}));
}

TEST_F(MainMenuSceneRun, TheBackKeyOpensTheExitPanelOnceAndNoUnfreezesASecondLater) {
    const SimRun r = Sim("back_key", {"--set", "showConsent=1"});
    EXPECT_EQ(r.Find("tween", {{"path", "BackKey/PanelBg"}, {"open", true}}).size(),
              2u);  // back key, then the X
    EXPECT_EQ(r.Find("ads", {{"call", "CallInterstitialAd"}, {"placement", "AppExit"}}).size(), 2u);
    const json* closed = r.First("tween", {{"path", "BackKey/PanelBg"}, {"open", false}});
    ASSERT_TRUE(closed);
    // Frozen from the key until a second of real time after "no".
    double unfrozen = -1;
    for (const json& e : r.Find("time_scale", {{"value", 1}}))
        if (e["rt"].get<double>() > (*closed)["rt"].get<double>()) {
            unfrozen = e["rt"].get<double>();
            break;
        }
    EXPECT_NEAR(unfrozen - (*closed)["rt"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(r.Find("quit").size(), 1u);
}

TEST_F(MainMenuSceneRun, TheExitPopupAnswersNoThenYes) {
    const SimRun r = Sim("exit_popup", {"--set", "showConsent=1"});
    EXPECT_EQ(r.Find("active", {{"path", "Canvas/ExitPopUp"}, {"value", true}}).size(), 2u);
    EXPECT_EQ(r.Find("ads", {{"call", "CallInterstitialAd"}, {"placement", "AppExit"}}).size(), 2u);
    EXPECT_TRUE(r.First("active", {{"path", "Canvas/Menu/FirstScreen"}, {"value", true}}));
    EXPECT_EQ(r.Find("quit").size(), 1u);
}

TEST_F(MainMenuSceneRun, TheCombatMenuStartsLevelSevenByNameAndSaysWhichLevelItIs) {
    const SimRun r = Sim("combat_level", {"--set", "showConsent=1", "--set", "LevelsUnlocked=7",
                                          "--set", "NUMBER=2"});
    EXPECT_TRUE(r.First("active", {{"path", "Canvas/Menu/RateUs"}, {"value", true}}));
    EXPECT_TRUE(r.First("prefs", {{"key", "NUMBER"}, {"value", 0}}));
    EXPECT_TRUE(r.First("tween", {{"path", "Canvas/Menu/RewardPanel"}, {"open", true}}));
    EXPECT_TRUE(r.First("prefs", {{"key", "LevelNumber"}, {"value", 7}}));
    EXPECT_TRUE(r.First("prefs", {{"key", "GameMode"}, {"value", "Campaign"}}));
    const json* loaded = r.First("scene_loaded", {{"name", "Level7"}});
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["index"], 9);
}

TEST_F(MainMenuSceneRun, TheSurvivalButtonLoadsBuildIndexTwelve) {
    const SimRun r = Sim("survival", {"--set", "showConsent=1"});
    EXPECT_TRUE(r.First("scene_loaded", {{"index", 12}}));
    EXPECT_FALSE(r.First("prefs", {{"key", "NUMBER"}}));
}

TEST_F(MainMenuSceneRun, AfterLevelOnesDropOffTheMenuOpensInTwoSecondsWithLevelTwoUnlocked) {
    // Level 1 driven by the autopilot, then home through the completion panel.
    const SimRun r = Sim("level1_and_back", {}, 400);
    const json* completed = r.First(
        "analytics", {{"event", "LevelProgression"}, {"param", "Completed"}, {"value", "Level1"}});
    ASSERT_TRUE(completed);
    EXPECT_TRUE(r.First("prefs", {{"key", "LevelLocked2"}, {"value", 1}}));
    const auto menus = r.Find("scene_loaded", {{"index", 0}});
    ASSERT_EQ(menus.size(), 2u);
    const double back = menus[1]["t"].get<double>();
    // The second visit of the run: no intro (the music at once), no disclaimer, the menu after 2 s.
    // The first event of a kind at or after the return.
    auto after = [&](const json& match) -> double {
        for (const json& e : r.Find("active", match))
            if (e["t"].get<double>() >= back) return e["t"].get<double>();
        return -1;
    };
    EXPECT_EQ(after({{"path", "Music"}, {"value", true}}), back);
    EXPECT_NEAR(after({{"path", "Canvas/Menu"}, {"value", true}}) - back, 2.0, 0.1);
    // Level 2's padlock is gone.
    const json* lock =
        r.First("active", {{"path", "Canvas/Menu/LevelSelection/Level2/Lock"}, {"value", false}});
    ASSERT_TRUE(lock);
    EXPECT_GE((*lock)["t"].get<double>(), back);
    // One consent question, one back-key handler's panel: both from the first visit.
    EXPECT_EQ(r.Find("active", {{"path", "Canvas/Consent/Dialog"}, {"value", true}}).size(), 1u);
}

// In process: the flags that live for one run.
class MainMenuSceneVisit : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::SetInt("showConsent", 1); }
    void Visit() {
        std::string error;
        ASSERT_TRUE(world.engine.scenes().LoadNow(0, &error)) << error;
    }
    MenuWorld world;
};

TEST_F(MainMenuSceneVisit, ASecondVisitSkipsTheIntroAndTheDisclaimerAndOpensAfterTwoSeconds) {
    Visit();
    world.Run(9.5);
    ASSERT_TRUE(world.Active("Canvas/Menu/FirstScreen"));
    const double again = Time::time();
    Visit();
    EXPECT_FALSE(world.Active("Canvas/Intro"));
    EXPECT_TRUE(world.Active("Music"));
    EXPECT_FALSE(world.Active("Canvas/Boot/Disclaimer"));
    ASSERT_TRUE(world.RunUntil([&] { return world.Active("Canvas/Menu/FirstScreen"); }, 5.0));
    EXPECT_NEAR(Time::time() - again, 2.0, 1e-4);
    // One back-key handler and one ad manager, the first visit's.
    EXPECT_EQ(FindObjectsOfType<BackButton>().size(), 1u);
}

TEST_F(MainMenuSceneVisit, BackFromACombatLevelOpensItsLevelSelection) {
    CombatMenu::selectionshow = true;
    Visit();
    world.Frame();
    EXPECT_TRUE(world.Active("Canvas/Menu/CombatSelection"));
    EXPECT_FALSE(world.Active("Canvas/Menu/FirstScreen"));
    EXPECT_FALSE(world.Active("Canvas/Boot"));
    EXPECT_TRUE(world.Obj("Main Camera")->GetComponent<Animator>()->enabled());
}

}  // namespace
}  // namespace convoy
