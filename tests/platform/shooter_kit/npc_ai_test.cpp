// Enemies: what they see and hear, hunting, shooting with their accuracy, cover, death with its
// events and fall, and the registry's change of target.
#include <cmath>

#include "kit_scene.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

namespace convoy::testing {
namespace {

class NPCAITest : public KitScene {
  protected:
    NPCRegistry* registry() {
        return GameObject::Find("NPC Registry")->GetComponent<NPCRegistry>();
    }
    bool Visible(NPCAI* npc) {
        // A ray from the player's eyes to the enemy's head meets the enemy first.
        Vector3 eye = player->EyePosition();
        Vector3 head = npc->transform().position() + Vector3::up() * 1.2f;
        RaycastHit hit;
        if (!Physics::Raycast(eye, head - eye, &hit, (head - eye).magnitude() + 0.5f)) return true;
        return hit.transform->IsChildOf(npc->transform());
    }
};

TEST_F(NPCAITest, SeesThePlayerInItsConeAndInTheOpenOnly) {
    struct Case {
        const char* what;
        Vector3 at;
        float yaw;
        bool notices;
    };
    // The player at the origin; the wall stands across z 19.5..20.5, x -8..8.
    for (const Case& c : {Case{"facing the player", {0, 0, 15}, 180, true},
                          Case{"facing away", {0, 0, 15}, 0, false},
                          Case{"behind the wall", {0, 0, 25}, 180, false},
                          Case{"beyond its sight", {-30, 0, 30}, 135, false}}) {
        Place({0, 0, 0});
        NPCAI* npc = Enemy(c.at, c.yaw);
        npc->patrolPause = 100;  // stays where it is put
        npc->sightRange = 35;
        Run(1.0);
        EXPECT_EQ(npc->state == NPCState::Attack || npc->state == NPCState::Hunt, c.notices)
            << c.what << ": state " << int(npc->state);
        EXPECT_EQ(npc->seesTarget(), c.notices) << c.what;
        Destroy(&npc->gameObject());
        Frame();
    }
}

TEST_F(NPCAITest, HearsAShotTurnsToItAndAttacks) {
    NPCAI* npc = Enemy({0, 0, 15}, 0);  // its back to the player
    npc->patrolPause = 100;
    Run(1.0);
    ASSERT_EQ(npc->state, NPCState::Patrol);
    player->pitch = 40;
    ASSERT_TRUE(weapons->FireOnce());
    Frame();
    EXPECT_EQ(npc->state, NPCState::Investigate);
    ASSERT_TRUE(RunUntil([&] { return npc->state == NPCState::Attack; }, 4.0));
    // A shot far beyond its hearing goes unheard.
    NPCAI* far = Enemy({35, 0, -35}, 0);
    far->patrolPause = 100;
    Run(0.5);
    ASSERT_TRUE(weapons->FireOnce());
    Frame();
    EXPECT_EQ(far->state, NPCState::Patrol);
}

TEST_F(NPCAITest, HuntsThePlayerFromAfarAndShootsWithinRange) {
    NPCAI* npc = Enemy({0, 0, -35}, 90, true);
    npc->accuracy = 0;
    Frame();
    EXPECT_EQ(npc->state, NPCState::Hunt);
    const float start = Vector3::Distance(npc->transform().position(), Feet());
    ASSERT_TRUE(RunUntil([&] { return npc->state == NPCState::Attack; }, 10.0));
    EXPECT_LT(Vector3::Distance(npc->transform().position(), Feet()), start - 5);
    EXPECT_LE(Vector3::Distance(npc->transform().position(), Feet()), npc->attackRange + 0.5f);
    // Standing still in the open, every shot of a perfectly accurate enemy strikes.
    const float hp = player->hitPoints;
    int shots = 0;
    for (int i = 0; i < 100; ++i) {
        const int before = Started("Audio/EnemyRifleShot");
        Frame();
        shots += Started("Audio/EnemyRifleShot") - before;
    }
    ASSERT_GT(shots, 2);
    EXPECT_FLOAT_EQ(hp - player->hitPoints, shots * npc->shotDamage);
}

TEST_F(NPCAITest, ItsAccuracyDecidesHowManyShotsStrikeAtRange) {
    // 25 m off a standing player: a narrow cone strikes nearly always, a wide one seldom.
    struct Case {
        float accuracy;
        float least, most;  // share of shots that strike
    };
    for (const Case& c : {Case{0.4f, 0.8f, 1.0f}, Case{10.0f, 0.0f, 0.2f}}) {
        Place({0, 0, 0});
        player->hitPoints = player->maxHitPoints = 100000;
        NPCAI* npc = Enemy({0, 0, -25}, 0, true);
        npc->accuracy = c.accuracy;
        npc->coverChance = 0;
        int shots = 0;
        for (int i = 0; i < 750; ++i) {
            const int before = Started("Audio/EnemyRifleShot");
            Frame();
            shots += Started("Audio/EnemyRifleShot") - before;
        }
        ASSERT_GT(shots, 20);
        const float share = (100000 - player->hitPoints) / npc->shotDamage / float(shots);
        EXPECT_GE(share, c.least) << "accuracy " << c.accuracy;
        EXPECT_LE(share, c.most) << "accuracy " << c.accuracy;
        Destroy(&npc->gameObject());
        Frame();
    }
}

TEST_F(NPCAITest, TakesCoverWhereThePlayerCannotSeeIt) {
    // An enemy beside the wall's end, with the player in the open before the wall.
    Place({0, 0, 0});
    NPCAI* npc = Enemy({10, 0, 17}, 200, true);
    npc->coverChance = 1;
    npc->coverTime = 3;
    auto* agent = npc->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(RunUntil([&] { return npc->state == NPCState::Cover; }, 8.0));
    ASSERT_TRUE(RunUntil([&] { return npc->state == NPCState::Cover && agent->isStopped; }, 5.0))
        << "arrives in cover";
    EXPECT_FALSE(Visible(npc)) << "hidden at " << npc->transform().position().x << ", "
                               << npc->transform().position().z;
    // It comes back out to fight.
    EXPECT_TRUE(RunUntil([&] { return npc->state != NPCState::Cover; }, 5.0));
}

TEST_F(NPCAITest, DiesOnceFallsAndIsRemovedWithTheKillReported) {
    CallCounter* kills = Counter("Kills");
    registry()->onEnemyKilled.Add(&kills->gameObject(), "Hit");
    CallCounter* own = Counter("Own");
    NPCAI* npc = Enemy({0, 0, 12}, 0);
    npc->onDied.Add(&own->gameObject(), "Hit");
    Frame();
    GameObject* body = npc->body.get();
    ASSERT_NE(body, nullptr);
    const Quaternion upright = body->transform().rotation();
    npc->Damage(60);
    EXPECT_FALSE(npc->dead);
    EXPECT_EQ(kills->calls, 0);
    npc->Damage(60);
    EXPECT_TRUE(npc->dead);
    EXPECT_EQ(npc->state, NPCState::Dead);
    npc->Damage(60);
    EXPECT_EQ(kills->calls, 1) << "once, on the registry";
    EXPECT_EQ(own->calls, 1) << "once, on the enemy";
    EXPECT_EQ(Started("Audio/EnemyDeath"), 1);
    EXPECT_FALSE(npc->GetComponent<NavMeshAgent>()->enabled());
    for (Collider* c : npc->gameObject().GetComponentsInChildren<Collider>(true))
        EXPECT_FALSE(c->enabled()) << "shots pass through the dead";
    Run(1.0);
    EXPECT_NEAR(Quaternion::Angle(upright, body->transform().rotation()), 88.0f, 1.0f)
        << "fallen over";
    Ref<GameObject> ref = &npc->gameObject();
    Run(npc->bodyLifetime);
    EXPECT_FALSE(ref) << "the body is gone";
}

TEST_F(NPCAITest, TheRegistryTurnsEveryEnemyOnANewTarget) {
    NPCAI* a = Enemy({5, 0, 10}, 180);
    NPCAI* b = Enemy({-5, 0, 10}, 180);
    Frame();
    EXPECT_EQ(a->playerObj.get(), &player->gameObject()) << "the on-foot player by default";
    GameObject* truck = GameObject::Create("Big Rig");
    truck->transform().SetPosition({0, 0, -10});
    registry()->SetPlayerObject(truck);
    EXPECT_EQ(a->playerObj.get(), truck);
    EXPECT_EQ(b->playerObj.get(), truck);
    EXPECT_EQ(registry()->LiveCount(), 2);
}

}  // namespace
}  // namespace convoy::testing
