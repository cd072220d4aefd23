/*
 * Checks how testSoldier walks from one AdvanceWayPoints to the next, counts himself off at his
 * stop and fails the level when the player's vehicle runs into him. His tests share a fixture with
 * an ads manager, a fail panel and an animator, which the failing path uses together. A junction's
 * timed picking and testSoldier2's walk by NavMeshAgent need none of that, so they create their
 * own Engine and step it at 0.02 s.
 */
#include "transport/test_soldier.h"

#include "ads/ads_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "transport/advance_way_points.h"
#include "transport/orvo_pick_and_drop.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

class SoldierTest : public TransportScene {
  protected:
    void SetUp() override {
        TransportScene::SetUp();
        std::string err;
        Instantiate(Prefabs::Get("AdsManager", &err));
        ASSERT_TRUE(err.empty()) << err;
        failPanel = GameObject::Create("Fail");
        GameObject* objective = GameObject::Create("Objective", &failPanel->transform());
        objective->AddComponent<Text>();
        failPanel->SetActive(false);
        soldierObj = GameObject::Create("Soldier");
        auto* anim = soldierObj->AddComponent<Animator>();
        anim->parameters = {{"Walk", AnimatorParameterType::Bool},
                            {"Attacking", AnimatorParameterType::Bool},
                            {"Death", AnimatorParameterType::Trigger}};
        soldier = soldierObj->AddComponent<testSoldier>();
        soldier->FailPanel = failPanel;
        Frame();
    }
    // A point made without a next one ends the route; a chain is therefore built from its last
    // point backwards.
    AdvanceWayPoints* Point(const char* name, Vector3 at, AdvanceWayPoints* next = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* p = go->AddComponent<AdvanceWayPoints>();
        p->nextPoint = next;
        return p;
    }
    GameObject* failPanel = nullptr;
    GameObject* soldierObj = nullptr;
    testSoldier* soldier = nullptr;
};

TEST_F(SoldierTest, WalksOneHundredthPerStepAndStopsAtTheEndOfItsRoute) {
    AdvanceWayPoints* door = Point("Door", {0, 0, 5});
    soldier->MoveToPoint = &door->transform();
    soldier->MoveToSpecialPoint = true;
    // 399 steps of 0.01 put him at z = 3.99, 1.01 short of the door; two more make it 0.99. The
    // two readings bracket the distance of 1 at which a passenger would turn to the next point.
    Run(399 * kFrame);
    EXPECT_NEAR(soldierObj->transform().position().z, 3.99f, 1e-3);
    EXPECT_GE(Vector3::Distance(soldierObj->transform().position(), door->transform().position()),
              1.0f);
    Run(2 * kFrame);
    EXPECT_LT(Vector3::Distance(soldierObj->transform().position(), door->transform().position()),
              1.0f);
    EXPECT_TRUE(soldierObj->GetComponent<Animator>()->GetBool("Walk"));
    // Not a passenger: he walks onto the point and stays there.
    Run(2.5);
    EXPECT_TRUE(Obj("Soldier"));
    // He covers the remaining 0.99 in about 99 steps and doesn't overshoot.
    EXPECT_NEAR(soldierObj->transform().position().z, 5.0f, 1e-3);
}

TEST_F(SoldierTest, PassengerGoesOnWithoutStoppingAndCountsHimselfOffOnce) {
    GameObject* stopObj = GameObject::Create("Stop");
    auto* stop = stopObj->AddComponent<OrvoPickAndDrop>();
    stop->Passengers = 1;
    AdvanceWayPoints* in = Point("In", {0, 0, 3});
    AdvanceWayPoints* door = Point("Door", {0, 0, 0.5f}, in);
    soldier->MoveToPoint = &door->transform();
    soldier->BusStop = &stopObj->transform();
    soldier->Role = "Passenger";
    soldier->MoveToSpecialPoint = true;
    // Within 1 of the door from the first step: he heads for the inside point straight away.
    Frame();
    EXPECT_EQ(soldier->MoveToPoint.get(), &in->transform());
    ObjectRef ref = soldierObj;
    // Several physics steps in one frame must not count him twice.
    for (int i = 0; i < 200 && ref; ++i) engine.Frame(0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(stop->Passengers, 0);
}

struct HitCase {
    const char* tag;
    float speed;
    bool fails;
};
class SoldierHitTest : public SoldierTest, public ::testing::WithParamInterface<HitCase> {};

// The handler is called directly with a made-up collision, so the speed is exact and no contact
// solving can alter it. The relative velocity carries the case's speed with its sign reversed.
TEST_P(SoldierHitTest, RunningIntoHimFasterThanOneFailsTheLevel) {
    GameObject* truck = GameObject::Create("Truck");
    truck->tag = GetParam().tag;
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->velocity = {0, 0, GetParam().speed};
    soldier->MoveToSpecialPoint = true;
    Collision hit;
    hit.gameObject = truck;
    hit.rigidbody = rb;
    hit.relativeVelocity = {0, 0, -GetParam().speed};
    soldier->OnCollisionEnter(hit);
    bool fails = GetParam().fails;
    EXPECT_EQ(failPanel->activeSelf(), fails);
    EXPECT_EQ(Obj("Fail/Objective")->GetComponent<Text>()->text,
              fails ? "You killed a soldier" : "");
    EXPECT_EQ(Count("ads", "\"placement\":\"OnFailure\""), fails ? 2 : 0);
    EXPECT_EQ(soldier->MoveToSpecialPoint, !fails);
    EXPECT_EQ(soldierObj->GetComponent<Animator>()->IsTriggerSet("Death"), fails);
    // Failing doesn't pause the game: the time scale stays at 1.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The limit itself doesn't count as a hit: 1.0 leaves the level running and 1.01 fails it. The
// untagged body at 12 shows that speed alone isn't enough.
INSTANTIATE_TEST_SUITE_P(Speeds, SoldierHitTest,
                         ::testing::Values(HitCase{"Player", 1.0f, false},
                                           HitCase{"Player", 1.01f, true},
                                           HitCase{"Player", 12.0f, true},
                                           HitCase{"Untagged", 12.0f, false}));

TEST_F(SoldierTest, TheVehicleHittingHimInTheWorldFailsTheLevel) {
    GameObject::Create("Ground")->AddComponent<MeshCollider>();
    soldierObj->transform().SetPosition({0, 1, 6});
    auto* capsule = soldierObj->AddComponent<CapsuleCollider>();
    capsule->height = 2;
    GameObject* truck = GameObject::Create("Truck");
    truck->tag = "Player";
    // The box's front face starts at z = 2 and the soldier stands at 6, so at 5 units a second
    // contact comes within 0.8 s, well under the 3 s allowed. Its underside is at 0.2, clear of
    // the ground, and with gravity off it stays there.
    truck->transform().SetPosition({0, 1.2f, 0});
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->mass = 2000;
    rb->useGravity = false;
    truck->AddComponent<BoxCollider>()->size = {2, 2, 4};
    Frame();
    rb->velocity = {0, 0, 5};
    ASSERT_TRUE(RunUntil([&] { return failPanel->activeSelf(); }, 3));
    EXPECT_EQ(Obj("Fail/Objective")->GetComponent<Text>()->text, "You killed a soldier");
}

TEST(AdvanceWayPoints, JunctionPicksEveryTimeSecondsUntilTheRouteIsFixed) {
    Engine engine;
    // A fixed seed makes the picks repeat from run to run, so the counts below can't vary by luck.
    Random::InitState(7);
    std::vector<AdvanceWayPoints*> ways;
    for (int i = 0; i < 3; ++i)
        ways.push_back(
            GameObject::Create("Way" + std::to_string(i))->AddComponent<AdvanceWayPoints>());
    // Set up switched off, as a scene builds it: the picking starts when it comes alive.
    GameObject* junction = GameObject::Create("Junction");
    junction->SetActive(false);
    auto* jj = junction->AddComponent<AdvanceWayPoints>();
    jj->Directions = {ways[0], ways[1], ways[2]};
    junction->SetActive(true);
    engine.Frame(0.02);
    ASSERT_TRUE(jj->nextPoint);
    std::vector<double> changes;
    std::vector<int> seen(3, 0);
    AdvanceWayPoints* last = jj->nextPoint.get();
    for (int f = 0; f < 3000; ++f) {  // 60 s
        engine.Frame(0.02);
        AdvanceWayPoints* now = jj->nextPoint.get();
        // x must stay in step with nextPoint: it's the index of the direction picked last.
        EXPECT_EQ(jj->Directions[size_t(jj->x)].get(), now);
        for (int i = 0; i < 3; ++i) seen[i] += now == ways[size_t(i)];
        // A pick may land on the way already chosen, which leaves no trace here; gaps can
        // therefore span several periods.
        if (now != last) changes.push_back(Time::time());
        last = now;
    }
    ASSERT_GE(changes.size(), 4u);
    // Between two changes lie whole picking periods (a frame of slack per period).
    for (size_t i = 1; i < changes.size(); ++i) {
        double gap = changes[i] - changes[i - 1];
        // A gap of 10.02 s rounds to 2 periods and is 0.02 off, within the 0.041 allowed.
        double periods = std::round(gap / 5.0);
        EXPECT_GE(periods, 1) << "changed at " << changes[i];
        EXPECT_LE(std::fabs(gap - periods * 5.0), periods * 0.02 + 1e-3)
            << "changed at " << changes[i];
    }
    for (int n : seen) EXPECT_GT(n, 0);

    // Cleared and set by a route's owner: the successor stays for good.
    jj->RandomPoints = false;
    // With picking still on, a later pick could overwrite this successor. The 1000 frames that
    // follow last 20 s, four picking periods.
    jj->nextPoint = ways[2];
    for (int f = 0; f < 1000; ++f) engine.Frame(0.02);
    EXPECT_EQ(jj->nextPoint.get(), ways[2]);
}

}  // namespace
}  // namespace convoy::testing

namespace convoy::testing {
namespace {

TEST(testSoldier2, WalksItsAgentToTheAskedPoint) {
    Engine engine;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.1f, 0});
    ground->AddComponent<NavMeshSurface>()->size = {30, 0.2f, 30};
    GameObject* soldier = GameObject::Create("Soldier");
    // Kept off until the agent is attached, so the soldier's start-up can find it.
    soldier->SetActive(false);
    soldier->AddComponent<NavMeshAgent>();
    auto* s = soldier->AddComponent<testSoldier2>();
    soldier->SetActive(true);
    GameObject* spot = GameObject::Create("Spot");
    spot->transform().SetPosition({6, 0, 4});
    // The mesh is built after the ground is in place and before the first frame runs, so the agent
    // has a surface to stand on.
    NavMesh::Build();  // a scene made in code
    for (int i = 0; i < 5; ++i) engine.Frame(0.02);
    ASSERT_TRUE(s->navAgent);
    s->WalkToPoint(&spot->transform());
    // The spot is about 7.2 units away and 400 frames give 8 s to get there.
    for (int i = 0; i < 400; ++i) engine.Frame(0.02);
    Vector3 p = soldier->transform().position();
    EXPECT_LT(Vector3::Distance({p.x, 0, p.z}, {6, 0, 4}), 0.3f);
    s->WalkToPoint(nullptr);  // no location: logged, nothing moves
}

}  // namespace
}  // namespace convoy::testing
