#include "traffic/pedestrians.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "combat/enemy_in_sight.h"
#include "navigation/player_stats.h"
#include "platform/anim/animator.h"
#include "platform/character_kit/character_controls.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "traffic/ai_characters.h"

namespace convoy {
namespace {

constexpr double kStep = 0.02;

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// tests/fixtures/traffic/pavement.json: nodes N1 - N2 - N3 (a dead end), a pool of three.
class PedestriansTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/traffic/pavement.json", &error))
            << error;
        pool = GameObject::Find("PedestrianManager")->GetComponent<PedestrianManager>();
        n1 = GameObject::Find("Nodes/N1");
        n2 = GameObject::Find("Nodes/N2");
        n3 = GameObject::Find("Nodes/N3");
        truck = GameObject::Find("Big Rig");
        ASSERT_TRUE(pool && n1 && n2 && n3 && truck);
        engine.Frame(kStep);
    }
    bool RunUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    int Active() const {
        int n = 0;
        for (const ObjectRef& p : pool->pooledObjects) n += p && p->activeSelf() ? 1 : 0;
        return n;
    }
    static GameObject* Inactive(const std::string& name) {
        for (GameObject* go : Engine::Current().LiveObjects())
            if (go->name == name && !go->activeInHierarchy()) return go;
        return nullptr;
    }
    int Pedestrians() const {
        int n = 0;
        for (GameObject* go : Engine::Current().LiveObjects())
            n += go->GetComponent<PedestrianBehaviour>() && !go->destroyed() ? 1 : 0;
        return n;
    }
    Engine engine;
    PedestrianManager* pool = nullptr;
    GameObject *n1 = nullptr, *n2 = nullptr, *n3 = nullptr, *truck = nullptr;
};

TEST_F(PedestriansTest, ThePoolNeverHoldsMoreThanItsSizeAndHandsBackTheSamePeople) {
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    const int made = Pedestrians();  // the three, and the template
    std::set<GameObject*> first;
    for (const ObjectRef& p : pool->pooledObjects) {
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().parent(), &pool->transform());
        first.insert(p.get());
    }
    // Five nodes' worth of placements: three placed, then nothing.
    for (GameObject* node : {n1, n2, n3, n1, n2}) pool->Shoot(node);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(pool->GetPooledObject(), nullptr);
    Run(0.5);
    EXPECT_EQ(Active(), 3);
    // One goes back (switched off); the next placement takes exactly that one.
    GameObject* back = pool->pooledObjects[1].get();
    back->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject(), back);
    pool->Shoot(n3);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(Flat(back->transform().position(), n3->transform().position()), 0.0f);
    EXPECT_EQ(back->GetComponent<PedestrianBehaviour>()->ParentNode.get(), n3);
    // No one was made: the same three objects, no more pedestrians in the scene.
    EXPECT_EQ(pool->pooledObjects.size(), 3u);
    for (const ObjectRef& p : pool->pooledObjects) EXPECT_EQ(first.count(p.get()), 1u);
    EXPECT_EQ(Pedestrians(), made);
}

TEST_F(PedestriansTest, AFirstPlacementWalksAtItsSpeedAndALaterOneAtHalfAMetreASecond) {
    pool->Shoot(n1);
    GameObject* ped = nullptr;
    for (const ObjectRef& p : pool->pooledObjects)
        if (p->activeSelf()) ped = p.get();
    ASSERT_NE(ped, nullptr);
    auto* agent = ped->GetComponent<NavMeshAgent>();
    auto* walker = ped->GetComponent<PedestrianBehaviour>();
    EXPECT_FLOAT_EQ(agent->speed, 0.5f) << "as placed";
    Run(0.1);
    EXPECT_FLOAT_EQ(agent->speed, 1.2f) << "its own speed when it first starts";
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.3f);
    EXPECT_FLOAT_EQ(walker->nmaStoppingDistance, 0.3f) << "as placed, kept";
    EXPECT_TRUE(walker->allowMovement);
    // Its node sent it on: N1 leads only to N2.
    EXPECT_EQ(walker->currentTargetNode.get(), n2);
    EXPECT_EQ(&ped->GetComponent<AICharacterControl>()->target->gameObject(), n2);
    ped->SetActive(false);
    EXPECT_FALSE(walker->allowMovement);
    // Placed again (the same one: the only one free).
    for (const ObjectRef& p : pool->pooledObjects)
        if (p.get() != ped) p->SetActive(true);
    pool->Shoot(n2);
    EXPECT_TRUE(ped->activeSelf());
    Run(0.1);
    EXPECT_FLOAT_EQ(agent->speed, 0.5f) << "Start does not run again";
}

TEST_F(PedestriansTest, APedestrianAtADeadEndTurnsBack) {
    pool->Shoot(n3);
    GameObject* ped = pool->pooledObjects[0]->activeSelf()   ? pool->pooledObjects[0].get()
                      : pool->pooledObjects[1]->activeSelf() ? pool->pooledObjects[1].get()
                                                             : pool->pooledObjects[2].get();
    auto* walker = ped->GetComponent<PedestrianBehaviour>();
    // From N3 (the dead end) it can only go to N2; from N2, to N1 or back to N3.
    ASSERT_TRUE(RunUntil(2, [&] { return walker->currentTargetNode.get() == n2; }));
    ASSERT_TRUE(RunUntil(60, [&] { return walker->currentTargetNode.get() != n2; }))
        << "it reached N2 and picked on";
    EXPECT_EQ(walker->previousNode.get(), n2);
    if (walker->currentTargetNode.get() == n3) {
        // Back to the dead end, and from there back again.
        ASSERT_TRUE(RunUntil(60, [&] { return walker->currentTargetNode.get() == n2; }));
        EXPECT_EQ(walker->previousNode.get(), n3);
        EXPECT_LT(Flat(ped->transform().position(), n3->transform().position()), 1.2f)
            << "it turned back at N3";
    } else {
        EXPECT_EQ(walker->currentTargetNode.get(), n1);
    }
}

TEST_F(PedestriansTest, TheActivationVolumePlacesAtTheNodesItReachesAndTakesBackWhoLeavesIt) {
    GameObject* sight = Inactive("Sight");
    ASSERT_NE(sight, nullptr);
    sight->transform().SetPosition({0, 0.5f, -5});  // reaches N1 and N2 (radius 20), and N3
    sight->SetActive(true);
    Run(0.1);
    EXPECT_EQ(Active(), 3) << "one pedestrian for each node it reached";
    EXPECT_EQ(sight->GetComponent<enemyInSight>()->pm.get(), &pool->gameObject());
    // The volume moves away: everyone in the pool is outside it and goes back.
    sight->transform().SetPosition({-200, 0.5f, 0});
    Run(0.1);
    EXPECT_EQ(Active(), 0);
    for (const ObjectRef& p : pool->pooledObjects) {
        auto* walker = p->GetComponent<PedestrianBehaviour>();
        EXPECT_FALSE(walker->ParentNode);
        EXPECT_FALSE(walker->currentTargetNode);
    }
}

TEST_F(PedestriansTest, APedestrianKnockedOverByTheTruckLiesThenGetsUpAndWalksOn) {
    pool->Shoot(n1);
    GameObject* ped = nullptr;
    for (const ObjectRef& p : pool->pooledObjects)
        if (p->activeSelf()) ped = p.get();
    ASSERT_NE(ped, nullptr);
    auto* character = ped->GetComponent<ThirdPersonCharacter>();
    auto* walker = ped->GetComponent<PedestrianBehaviour>();
    Run(2.0);  // on its way from N1 to N2
    const Vector3 at = ped->transform().position();
    ASSERT_GT(at.x, 0.5f);
    // The truck comes up from the south at 8 m/s, straight through the pedestrian.
    truck->transform().SetPosition({at.x, 1.3f, at.z - 10});
    truck->GetComponent<Rigidbody>()->velocity = {0, 0, 8};
    ASSERT_TRUE(RunUntil(2, [&] { return character->knockedOver(); }));
    EXPECT_TRUE(ped->GetComponent<Animator>()->IsTriggerSet("KnockedOver"));
    EXPECT_TRUE(ped->activeSelf()) << "still out of the pool";
    truck->GetComponent<Rigidbody>()->velocity = Vector3::zero();
    truck->transform().SetPosition({-40, 1.3f, 30});
    const Vector3 down = ped->transform().position();
    Run(2.5);
    EXPECT_TRUE(character->knockedOver());
    EXPECT_LT(Flat(down, ped->transform().position()), 0.05f);
    ASSERT_TRUE(RunUntil(1.0, [&] { return !character->knockedOver(); }));
    EXPECT_TRUE(RunUntil(20, [&] { return walker->previousNode.get() == n2; }))
        << "up again, it walked on to N2";
}

TEST_F(PedestriansTest, APersonRunOverStaysDownUntilIsAliveAndAPassengerGoesWhenDone) {
    GameObject* person = GameObject::Find("Person");
    auto* state = person->GetComponent<AICharacterPropersties>();
    auto* agent = person->GetComponent<NavMeshAgent>();
    auto* anim = person->GetComponent<Animator>();
    Run(1.0);
    EXPECT_TRUE(anim->GetBool("IsWalk"));
    EXPECT_FALSE(state->HasReached);
    const Vector3 at = person->transform().position();
    ASSERT_GT(Flat(at, {-10, 0, 20}), 0.5f) << "walking to the goal";
    truck->transform().SetPosition({at.x - 10, 1.3f, at.z});
    truck->GetComponent<Rigidbody>()->velocity = {8, 0, 0};
    ASSERT_TRUE(RunUntil(3, [&] { return state->isDead; }));
    EXPECT_TRUE(anim->IsTriggerSet("IsHit"));
    EXPECT_TRUE(person->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(person->GetComponent<Collider>()->enabled());
    truck->GetComponent<Rigidbody>()->velocity = Vector3::zero();
    truck->transform().SetPosition({-40, 1.3f, 30});
    Run(0.1);
    const Vector3 down = person->transform().position();
    Run(5);
    EXPECT_TRUE(state->isDead);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_LT(Flat(down, person->transform().position()), 0.05f) << "it stays down";
    state->IsAlive();
    EXPECT_FALSE(state->isDead);
    EXPECT_FALSE(person->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(RunUntil(30, [&] { return state->HasReached || agent->remainingDistance < 0.6f; }))
        << "up again, it walks to the goal";

    // The passenger: told to stop walking before it is where it walks to it stays; once it has
    // arrived it is removed.
    GameObject* passenger = GameObject::Find("Passenger");
    auto* p = passenger->GetComponent<AICharacterPropersties>();
    Ref<GameObject> ref = passenger;
    // It has reached N1 by now: off again, 16 m to N3.
    p->NextPoint = &n3->transform();
    Run(1.0);
    p->AllowedToWalk = false;
    Run(1.0);
    EXPECT_TRUE(ref) << "its path is not walked to the end";
    p->AllowedToWalk = true;
    ASSERT_TRUE(RunUntil(20, [&] {
        auto* a = passenger->GetComponent<NavMeshAgent>();
        return a->remainingDistance <= a->stoppingDistance && !a->pathPending;
    }));
    EXPECT_TRUE(ref) << "still allowed to walk";
    p->AllowedToWalk = false;
    Run(0.1);
    EXPECT_FALSE(ref) << "arrived and no longer allowed to walk: removed";
}

TEST_F(PedestriansTest, TheSpawnersPlaceTheirCharactersAndVehicles) {
    GameObject* container = GameObject::Find("Spawners/Container");
    ASSERT_EQ(container->transform().children().size(), 3u) << "one extra at each spot";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(container->transform().children()[size_t(i)]->position(),
                  Vector3(30, 0, 4.0f * float(i)));
    auto* manager = GameObject::Find("Spawners/Manager")->GetComponent<AICharacterManager>();
    ASSERT_TRUE(manager->character);
    EXPECT_LT(Vector3::Distance(manager->character->transform().position(), {30, 0, 8}), 0.05f);
    EXPECT_TRUE(manager->character->GetComponent<PedestrianBehaviour>()) << "type 1 at spot 1";

    GameObject* vans = Inactive("Vans");
    ASSERT_NE(vans, nullptr);
    vans->SetActive(true);
    Run(kStep * 2);
    auto* ai = vans->GetComponent<AIController>();
    ASSERT_EQ(ai->AI.size(), 2u);
    auto count = [] {
        int n = 0;
        for (GameObject* go : Engine::Current().LiveObjects())
            n += go->activeInHierarchy() && go->GetComponent<FollowAI>() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(), 2);
    GameObject* d1 = GameObject::Find("Spawners/Drive Points/D1");
    EXPECT_EQ(ai->AI[0]->GetComponent<FollowAI>()->target.get(), d1);
    EXPECT_EQ(ai->AI[0]->transform().position(), Vector3(30, 0, 0));
    EXPECT_LT(ai->AI[0]->transform().forward().x, -0.9f) << "facing its drive point to the west";
    EXPECT_EQ(ai->AI[0]->GetComponent<PlayerStats>(), nullptr) << "no player's vehicle";
    Run(4.8);
    EXPECT_EQ(count(), 2);
    Run(0.3);
    EXPECT_EQ(count(), 4) << "two more, 5 s later";
}

}  // namespace
}  // namespace convoy

namespace convoy {
namespace {

// Out of the player's sight the people on the pavement stand frozen (no agent in the crowd, no
// animation, no collider and no body in the physics world), near again they walk; one sent back
// to the pool
// while frozen comes out awake.
TEST_F(PedestriansTest, FarFromThePlayerPeopleStandFrozenAndThePoolHandsThemOutAwake) {
    for (GameObject* node : {n1, n2, n3}) pool->Shoot(node);
    ASSERT_EQ(Active(), 3);
    std::vector<GameObject*> people;
    for (const ObjectRef& p : pool->pooledObjects) {
        people.push_back(p.get());
        p->GetComponent<PedestrianBehaviour>()->FarDistance = 40;
    }
    auto frozen = [&] {
        int n = 0;
        for (GameObject* p : people)
            n += p->GetComponent<PedestrianBehaviour>()->frozen() &&
                 !p->GetComponent<NavMeshAgent>()->enabled() &&
                 !p->GetComponent<Animator>()->enabled() &&
                 !p->GetComponent<Collider>()->enabled() &&
                 !p->GetComponent<Rigidbody>()->enabled();
        return n;
    };
    truck->transform().SetPosition({300, 1.3f, 300});
    ASSERT_TRUE(RunUntil(3, [&] { return frozen() == 3; }));
    const Vector3 stood = people[0]->transform().position();
    Run(1.0);
    EXPECT_LT(Flat(people[0]->transform().position(), stood), 0.01f) << "it stands";
    truck->transform().SetPosition(n1->transform().position() + Vector3(0, 0, 3));
    ASSERT_TRUE(RunUntil(3, [&] { return frozen() == 0; }));
    // Frozen again, then back to the pool (switched off): out again, it walks.
    truck->transform().SetPosition({300, 1.3f, 300});
    ASSERT_TRUE(RunUntil(3, [&] { return frozen() == 3; }));
    for (GameObject* p : people) p->SetActive(false);
    EXPECT_EQ(frozen(), 0);
    truck->transform().SetPosition(n1->transform().position() + Vector3(0, 0, 3));
    pool->Shoot(n1);
    GameObject* out = nullptr;
    for (GameObject* p : people)
        if (p->activeSelf()) out = p;
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->GetComponent<NavMeshAgent>()->isActiveAndEnabled());
    EXPECT_TRUE(out->GetComponent<Collider>()->isActiveAndEnabled()) << "cars see it";
    EXPECT_TRUE(out->GetComponent<Rigidbody>()->isActiveAndEnabled());
    const Vector3 from = out->transform().position();
    Run(3.0);
    EXPECT_GT(Flat(out->transform().position(), from), 0.5f) << "it walks";
}

}  // namespace
}  // namespace convoy
