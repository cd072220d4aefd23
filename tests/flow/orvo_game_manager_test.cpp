#include "flow/orvo_game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/loading_bar.h"
#include "flow/progress_keys.h"
#include "flow_scene.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"

namespace convoy::testing {
namespace {

class OrvoGameManagerTest : public FlowScene {
  protected:
    void SetUp() override {
        FlowScene::SetUp();
        Load(1);
        manager = GameObject::Find("LevelManager")->GetComponent<OrvoGameManager>();
        ASSERT_NE(manager, nullptr);
        events.clear();
    }
    bool PanelOpen() { return Obj("Canvas/PausePanel")->GetComponent<UITween>()->isOpen(); }
    bool ControlsShown() {
        return Obj("Canvas/PauseButton")->activeSelf() && Obj("Canvas/HUD")->activeSelf();
    }
    // Index of the first event of a kind with these fields, or -1.
    int IndexOf(const std::string& kind, const std::string& fields) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].kind == kind && events[i].fields == fields) return int(i);
        return -1;
    }
    OrvoGameManager* manager = nullptr;
};

TEST_F(OrvoGameManagerTest, PauseFreezesAfterOneSecondAndAsksForItsAds) {
    ASSERT_TRUE(Obj("Canvas/PauseButton")->GetComponent<Button>()->Click());
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(ControlsShown());
    EXPECT_EQ(Of("ads"), (std::vector<std::string>{Ad("CallBannerAd", "OnPause"),
                                                   Ad("CallInterstitialAd", "OnPause")}));

    Run(0.9);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game runs on while the panel opens";
    Run(0.2);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    ASSERT_TRUE(Obj("Canvas/PausePanel/Resume")->GetComponent<Button>()->Click());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(ControlsShown());
    EXPECT_EQ(Of("ads").back(), Ad("HIDE_BANNER", ""));
}

TEST_F(OrvoGameManagerTest, ResumeWithinTheFirstSecondCancelsThePendingFreeze) {
    manager->OnPause();
    Run(0.5);
    manager->OnResume();
    Run(2.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(ControlsShown());
    EXPECT_TRUE(Of("time_scale").empty()) << "the time scale never dropped to 0";
}

TEST_F(OrvoGameManagerTest, NextAdvancesUnlocksAndLoadsTheLevelsScene) {
    struct Case {
        int stored;  // -1: "LevelNumber" never written
        int next;
        int scene;
    };
    const Case cases[] = {{-1, 1, 1}, {1, 2, 1}, {2, 3, 3},  {3, 4, 1},  {4, 5, 4},
                          {5, 6, 5},  {6, 7, 9}, {7, 8, 10}, {8, 9, 11}, {9, 10, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored LevelNumber " + std::to_string(c.stored));
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("LevelNumber", c.stored);
        Load(1);
        events.clear();
        auto* m = GameObject::Find("LevelManager")->GetComponent<OrvoGameManager>();
        m->OnNext();
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), c.next);
        EXPECT_EQ(PlayerPrefs::GetInt(progress::LevelLockedKey(c.next)), 1);
        EXPECT_TRUE(Obj("Canvas/LoadingScreen")->activeSelf());
        Run(12.0);
        EXPECT_EQ(Of("scene_loaded"), std::vector<std::string>{Loaded(c.scene)});
    }
}

TEST_F(OrvoGameManagerTest, BarFillsInOneHundredAndOneStepsBeforeTheSceneComesIn) {
    GameObject* bar = Obj("Canvas/LoadingScreen/ProgressBar");
    LoadingBar::SetFill(bar, 0.7f);  // a stale fill is reset by the next-level load
    manager->OnNext();
    ASSERT_TRUE(manager->async);
    EXPECT_FLOAT_EQ(LoadingBar::Fill(bar), 0.01f) << "first step at once";

    // Step by step: the load is ready at once, but it stays out until the bar is full.
    struct Step {
        float fill;
        double t;
    };
    std::vector<Step> steps{{LoadingBar::Fill(bar), Time::time()}};
    while (Of("scene_loaded").empty() && Time::time() < 20) {
        engine.Frame(kFrame);
        if (!Of("scene_loaded").empty()) break;
        EXPECT_GE(manager->async->progress(), 0.9f);
        EXPECT_FALSE(manager->async->isDone());
        float f = LoadingBar::Fill(bar);
        if (f != steps.back().fill) steps.push_back({f, Time::time()});
        if (steps.size() == 50) manager->OnNext();  // a second press while loading is ignored
    }
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 1);
    ASSERT_EQ(steps.size(), 101u) << "one fill value per step";
    EXPECT_LT(steps[99].fill, 1.0f) << "100 steps of 0.01 stay just below full";
    EXPECT_EQ(steps[100].fill, 1.0f);
    // Each step waits 0.1 s of game time: six frames at 60 fps, however long the bar has run.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i].t - steps[i - 1].t, 0.1, 1e-5) << i;
    ASSERT_EQ(Of("scene_loaded").size(), 1u);
    const double afterLast = events.back().t - steps.back().t;
    EXPECT_NEAR(afterLast, 0.1, 1e-5) << "the 101st step's wait ends, then the scene comes in";
}

TEST_F(OrvoGameManagerTest, NextWhilePausedUnfreezesFirstAndTheBarRunsOnGameTime) {
    // Frozen already, or with the freeze still pending: either way the bar must not stall.
    for (double pausedFor : {1.5, 0.5}) {
        SCOPED_TRACE("paused for " + std::to_string(pausedFor) + " s");
        PlayerPrefs::DeleteAll();
        Load(1);
        auto* m = GameObject::Find("LevelManager")->GetComponent<OrvoGameManager>();
        m->OnPause();
        Run(pausedFor);
        events.clear();
        m->OnNext();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Run(12.0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Of("scene_loaded"), std::vector<std::string>{Loaded(1)});
    }
}

TEST_F(OrvoGameManagerTest, NextPastTheLastLevelReturnsToTheMainMenu) {
    PlayerPrefs::SetInt("LevelNumber", 10);
    manager->OnNext();
    Run(0.1);
    EXPECT_EQ(Of("scene_loaded"), std::vector<std::string>{Loaded(0)});
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelLocked11"));
}

TEST_F(OrvoGameManagerTest, LeavingTheSceneUnfreezesFirst) {
    struct Case {
        const char* op;
        int scene;
        bool hidesBanner;
    };
    const Case cases[] = {{"OnRetry", 1, true}, {"OnReStart", 1, false}, {"ToMainMenu", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        PlayerPrefs::SetInt("LevelNumber", 4);
        Load(1);
        auto* m = GameObject::Find("LevelManager")->GetComponent<OrvoGameManager>();
        m->OnPause();
        Run(1.2);
        ASSERT_EQ(Time::timeScale(), 0.0f);
        events.clear();
        std::string error;
        ASSERT_TRUE(Registry::Call(*m, c.op, {}, &error)) << error;
        EXPECT_TRUE(Obj("Canvas/LoadingScreen")->activeSelf());
        engine.Frame(kFrame);
        const int unfrozen = IndexOf("time_scale", "\"value\":1");
        const int loaded = IndexOf("scene_loaded", Loaded(c.scene));
        ASSERT_GE(unfrozen, 0);
        ASSERT_GE(loaded, 0);
        EXPECT_LT(unfrozen, loaded);
        EXPECT_EQ(IndexOf("ads", Ad("HIDE_BANNER", "")) >= 0, c.hidesBanner);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber"), 4) << "the same level plays again";
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace convoy::testing
