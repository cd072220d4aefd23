// Enemy spawners: the number alive at once, the total, the delay, the paused and unlimited
// flags, where copies appear and what they target, and the listener that hears each death.
#include "kit_scene.h"
#include "platform/core/registry.h"

namespace convoy::testing {

// A wave manager's stand-in: counts the deaths its spawners report.
class DeathListener : public Behaviour, public NPCSpawnerListener {
  public:
    int deaths = 0;
    int aliveSeen = -1;
    void OnSpawnedNpcKilled(NPCSpawner& s) override {
        ++deaths;
        aliveSeen = s.AliveCount();
    }
};

}  // namespace convoy::testing

namespace convoy {
using testing::DeathListener;
CONVOY_COMPONENT(DeathListener) {}
}  // namespace convoy

namespace convoy::testing {
namespace {

class NPCSpawnerTest : public KitScene {
  protected:
    NPCSpawner* Spawner(int count, int alive, float delay) {
        GameObject* go = GameObject::Create("Spawner");
        go->transform().SetPosition({20, 0, -20});
        auto* s = go->AddComponent<NPCSpawner>();
        s->npcTemplate = Prefabs::Get("Enemy Soldier");
        s->spawnCount = count;
        s->maxAlive = alive;
        s->spawnDelay = delay;
        s->huntPlayer = false;
        return s;
    }
    std::vector<NPCAI*> Live() {
        std::vector<NPCAI*> out;
        for (NPCAI* n : NPCRegistry::All())
            if (!n->dead) out.push_back(n);
        return out;
    }
};

TEST_F(NPCSpawnerTest, KeepsToTheNumberAliveTheTotalAndTheDelay) {
    NPCSpawner* s = Spawner(5, 2, 1.0f);
    Frame(2);
    EXPECT_EQ(s->spawnedCount, 1) << "the first at once";
    Run(0.9);
    EXPECT_EQ(s->spawnedCount, 1) << "the delay";
    Run(0.2);
    EXPECT_EQ(s->spawnedCount, 2);
    Run(3.0);
    EXPECT_EQ(s->spawnedCount, 2) << "two alive at most";
    EXPECT_EQ(s->AliveCount(), 2);
    // Every death lets one more in, until five have come.
    for (int round = 0; round < 6; ++round) {
        std::vector<NPCAI*> live = Live();
        if (!live.empty()) live.front()->Damage(1000);
        Run(1.2);
        EXPECT_LE(s->AliveCount(), 2);
    }
    EXPECT_EQ(s->spawnedCount, 5);
    EXPECT_EQ(s->AliveCount(), 0);
}

TEST_F(NPCSpawnerTest, PausedMakesNoneUnlimitedGoesPastItsCount) {
    NPCSpawner* s = Spawner(1, 3, 0.5f);
    s->paused = true;
    Run(2.0);
    EXPECT_EQ(s->spawnedCount, 0);
    s->paused = false;
    Run(2.0);
    EXPECT_EQ(s->spawnedCount, 1);
    s->unlimited = true;
    Run(2.0);
    EXPECT_EQ(s->spawnedCount, 3) << "up to three alive";
}

TEST_F(NPCSpawnerTest, CopiesHuntTheirTargetAndDeathsReachTheListener) {
    NPCSpawner* s = Spawner(2, 2, 0.1f);
    s->huntPlayer = true;
    auto* listener = GameObject::Create("Wave Manager")->AddComponent<DeathListener>();
    s->waveManager = &listener->gameObject();
    Run(0.5);
    std::vector<NPCAI*> live = Live();
    ASSERT_EQ(live.size(), 2u);
    for (NPCAI* n : live) {
        EXPECT_EQ(n->playerObj.get(), &player->gameObject());
        EXPECT_TRUE(n->huntPlayer);
        EXPECT_EQ(n->spawner(), s);
        EXPECT_LT(Vector3::Distance(n->transform().position(), {20, 0, -20}), 2.0f) << "made there";
    }
    live[0]->Damage(1000);
    EXPECT_EQ(listener->deaths, 1);
    EXPECT_EQ(listener->aliveSeen, 1) << "the dead one is no longer counted";
    live[1]->Damage(1000);
    EXPECT_EQ(listener->deaths, 2);
    // An enemy that no spawner made tells no listener.
    Enemy({0, 0, 30}, 0)->Damage(1000);
    EXPECT_EQ(listener->deaths, 2);
}

}  // namespace
}  // namespace convoy::testing
