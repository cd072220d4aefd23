// Enemy waves: the order of the table and its wrap, the wave-complete display and its sound,
// the start sound that lets the spawners loose, the remaining count, and the tenth kill of
// levels 5 and 6.
#include "combat/wave_manager.h"

#include "../shooter/combat_scene.h"
#include "platform/shooter_kit/hud.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/shooter_kit/npc_registry.h"
#include "platform/shooter_kit/npc_spawner.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"

namespace convoy::testing {
namespace {

class WaveManagerTest : public CombatScene {
  protected:
    // Loads the yard at `level`; `before` may change the table before anything starts.
    template <class F = void (*)(WaveManager&)>
    void Open(
        int level, F before = [](WaveManager&) {}) {
        Load("waves.json", 7, level, false);
        waves = Get<WaveManager>("Waves");
        ASSERT_NE(waves, nullptr);
        before(*waves);
        Frame();
    }
    static std::vector<NPCAI*> Living() {
        std::vector<NPCAI*> out;
        for (NPCAI* ai : NPCRegistry::All())
            if (!ai->dead) out.push_back(ai);
        return out;
    }
    int Spawned() const {
        int n = 0;
        for (auto& s : waves->NpcSpawners) n += s->spawnedCount;
        return n;
    }
    // Waits for the whole wave to be out, then kills it one by one; checks after each kill
    // that both wave texts show what is left within one physics step.
    void KillTheWave() {
        ASSERT_TRUE(RunUntil(
            [&] {
                return !waves->NpcSpawners[0]->paused && Spawned() == waves->NpcsToSpawn &&
                       int(Living().size()) == waves->NpcsToSpawn;
            },
            30))
            << "wave " << waves->waveNumber;
        const int wave = waves->waveNumber;
        while (!Living().empty()) {
            Living().front()->Damage(1000);
            Frame();
            if (waves->waveNumber != wave || waves->killedNpcs >= waves->NpcsToSpawn) break;
            for (auto& t : waves->WaveText2)
                EXPECT_EQ(t->remaining, waves->NpcsToSpawn - waves->killedNpcs);
        }
    }
    WaveManager* waves = nullptr;
};

TEST_F(WaveManagerTest, ThreeWavesRunRoundAndOnlyTheFirstShowsNoWaveComplete) {
    Open(5);  // level 5, but no wave holds ten enemies
    EXPECT_TRUE(Active("Waves"));
    EXPECT_EQ(Obj("Start Volume"), nullptr);  // the volume fires once and goes
    // Each wave is killed as soon as it is all out; a wave's start is where fxPlayed comes on.
    std::vector<int> order;
    std::vector<bool> completeShown;
    bool shown = false, began = false;
    for (double t = 0; t < 120 && order.size() < 5; t += kFrame) {
        shown = shown || (waves->WarmupText && waves->WarmupText->waveComplete);
        if (waves->fxPlayed && !began) {
            order.push_back(waves->waveNumber);
            completeShown.push_back(shown);
            shown = false;
        }
        began = waves->fxPlayed;
        if (!waves->NpcSpawners[0]->paused && Spawned() == waves->NpcsToSpawn && !Living().empty())
            Living().front()->Damage(1000);
        Frame();
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(completeShown, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(Played("Audio/WaveStart"), 5);
    EXPECT_EQ(Played("Audio/WaveEnd"), 4);
    EXPECT_FALSE(Obj("Entry")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
}

TEST_F(WaveManagerTest, TheDisplaysCountDownAnnounceAndFade) {
    Open(2);
    Frame();  // switched on in the first physics step, it starts on the next frame
    auto* label = Get<Text>("FPS HUD/WarmupText(Clone)");
    auto* wave = Get<Text>("FPS HUD/WaveText(Clone)");
    ASSERT_TRUE(label && wave);
    Run(1.2);  // the warm-up wait, then the countdown of the first wave
    EXPECT_EQ(label->text, "Warmup Time : 1");
    EXPECT_EQ(wave->text, "Wave 1 - Remaining : 2");
    ASSERT_TRUE(RunUntil([&] { return waves->fxPlayed; }, 2));
    Frame();
    EXPECT_EQ(label->text, "INCOMING WAVE");
    const float alpha = label->color.a;
    EXPECT_GT(alpha, 0.5f);
    Run(2.7);  // 2.75 s after the start it fades out, over about a second
    EXPECT_EQ(label->color.a, alpha);
    Run(0.6);
    EXPECT_LT(label->color.a, 0.5f * alpha);
    Run(0.6);
    EXPECT_LE(label->color.a, 0.0f);
    KillTheWave();
    Run(1.5);  // the next wave's warm-up wait, then 3 s of "WAVE COMPLETE"
    EXPECT_EQ(label->text, "WAVE COMPLETE");
    EXPECT_EQ(wave->text, "Wave 2 - Remaining : 3");
    EXPECT_GT(label->color.a, 0.5f);
}

TEST_F(WaveManagerTest, WithoutAStartSoundNoWaveBegins) {
    Open(2, [](WaveManager& w) { w.waveStartFx.clear(); });
    Run(15);
    EXPECT_EQ(waves->waveNumber, 1);
    EXPECT_EQ(Spawned(), 0);
    for (auto& s : waves->NpcSpawners) EXPECT_TRUE(s->paused);
    // The countdown stops where the announcement would have faded.
    EXPECT_EQ(Get<Text>("FPS HUD/WarmupText(Clone)")->text, "Warmup Time : -3");
}

struct TenthKillCase {
    int level;
    bool entry;     // the vehicle entry comes on and the message shows
    bool complete;  // the completion panel opens and the game freezes
};

class TenthKillTest : public WaveManagerTest,
                      public ::testing::WithParamInterface<TenthKillCase> {};

TEST_P(TenthKillTest, EndsTheFightingOfLevelsFiveAndSix) {
    const TenthKillCase& c = GetParam();
    Open(c.level, [](WaveManager& w) {
        w.waves[0].NpcCounts = {6, 6};
        w.waves[0].NpcLoads = {6, 6};
    });
    ASSERT_TRUE(RunUntil([&] { return int(Living().size()) == 12; }, 30));
    for (int kill = 1; kill <= 10; ++kill) {
        EXPECT_FALSE(waves->EnoughKilling) << kill;
        Living().front()->Damage(1000);
        Frame();
    }
    EXPECT_EQ(waves->EnoughKilling, c.entry || c.complete);
    EXPECT_EQ(Obj("Entry")->activeSelf(), c.entry);
    EXPECT_EQ(Active("Canvas/MessagePanel"), c.entry);
    EXPECT_EQ(Active("Canvas/CompleteFamily"), c.complete);
    Run(1.9);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Run(0.2);
    EXPECT_EQ(Time::timeScale(), c.complete ? 0.0f : 1.0f);
    Time::SetTimeScale(1);
    if (c.entry) {
        EXPECT_EQ(Get<Text>("Canvas/MessagePanel/PointText")->text,
                  "Find a vehcile to leave this area.");
        Run(3.5);  // the message closes 5 s after the kill; the fighting goes on
        EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
    }
    // Both latch: more kills change nothing.
    Living().front()->Damage(1000);
    Run(0.5);
    EXPECT_EQ(Count("tween", "Canvas/CompleteFamily"), c.complete ? 1 : 0);
    EXPECT_EQ(Count("tween", "\"path\":\"Canvas/MessagePanel\",\"open\":true"), c.entry ? 1 : 0);
}

TEST_F(WaveManagerTest, GoingOnFromLevelSixsPanelBeforeTheFreezeLeavesTheGameRunning) {
    Open(6, [](WaveManager& w) {
        w.waves[0].NpcCounts = {6, 6};
        w.waves[0].NpcLoads = {6, 6};
    });
    ASSERT_TRUE(RunUntil([&] { return int(Living().size()) == 12; }, 30));
    for (int kill = 0; kill < 10; ++kill) {
        Living().front()->Damage(1000);
        Frame();
    }
    ASSERT_TRUE(Active("Canvas/CompleteFamily"));
    Run(1.0);
    Obj("Canvas/CompleteFamily")->GetComponent<UITween>()->Toggle();  // its Next, a second later
    Run(1.5);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // a next level's load behind it would never end
}

INSTANTIATE_TEST_SUITE_P(Levels, TenthKillTest,
                         ::testing::Values(TenthKillCase{5, true, false},
                                           TenthKillCase{6, false, true},
                                           TenthKillCase{7, false, false}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace convoy::testing
