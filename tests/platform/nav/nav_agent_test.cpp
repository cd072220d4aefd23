#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "support/transcript_recorder.h"

namespace convoy {
namespace {

constexpr double kStep = 1.0 / 60;

// Leaves out y, so the height of a target or of the mesh surface never counts against a tolerance:
// (0, 1, 3) and (4, 0, 0) are 5 apart.
float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The yard: 40 x 40 ground, a wall from x -5 to 5 across z 0, an island yard at z 27..33.
class NavYardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_yard.json", &error))
            << error;
        ASSERT_TRUE(NavMesh::HasMesh(NavAgentKind::People));
        walker = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
        ASSERT_NE(walker, nullptr);
        engine.Frame(kStep);
    }
    // Runs frames until `done` holds (true) or `seconds` pass (false); `each` sees every frame.
    bool RunUntil(double seconds, const std::function<bool()>& done,
                  const std::function<void()>& each = {}) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.Frame(kStep);
            if (each) each();
            if (done && done()) return true;
        }
        return false;
    }
    static bool Arrived(const NavMeshAgent* a) {
        return !a->pathPending && a->remainingDistance <= a->stoppingDistance + 1e-3f &&
               a->velocity.magnitude() < 0.05f;
    }
    NavMeshAgent* AddAgent(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    Engine engine;
    NavMeshAgent* walker = nullptr;
};

TEST_F(NavYardTest, WalksRoundTheWallAndComesToRestWithinStoppingDistance) {
    const Vector3 goal(0, 0, 8);
    ASSERT_TRUE(walker->SetDestination(goal));
    bool crossedWall = false;
    size_t maxCorners = 0;
    auto watch = [&] {
        Vector3 p = walker->transform().position();
        if (std::fabs(p.x) < 5.0f && std::fabs(p.z) < 0.5f) crossedWall = true;
        maxCorners = std::max(maxCorners, walker->pathCorners().size());
    };
    ASSERT_TRUE(RunUntil(
        20, [&] { return Arrived(walker); }, watch));
    const Vector3 rest = walker->transform().position();
    EXPECT_FALSE(crossedWall);
    EXPECT_GE(maxCorners, 3u)
        << "the straight line is blocked: the path must turn at the wall's end";
    EXPECT_LE(Flat(rest, goal), walker->stoppingDistance + 0.05f);
    EXPECT_GT(Flat(rest, goal), walker->stoppingDistance - 0.2f)
        << "brakes at the stopping distance, not past it";
    EXPECT_EQ(walker->pathStatus, NavMeshPathStatus::PathComplete);
    // It stays at rest.
    RunUntil(1.0, nullptr);
    EXPECT_LT(Flat(walker->transform().position(), rest), 1e-3f);
}

TEST_F(NavYardTest, StoppingHoldsTheAgentAndResumingWalksOnAlongTheSamePath) {
    const Vector3 goal(0, 0, 8);
    ASSERT_TRUE(walker->SetDestination(goal));
    RunUntil(1.0, nullptr);
    ASSERT_GT(walker->velocity.magnitude(), 1.0f);
    walker->isStopped = true;
    RunUntil(1.0, nullptr);  // brakes
    const Vector3 held = walker->transform().position();
    const std::vector<Vector3> heldPath = walker->pathCorners();
    const float heldRemaining = walker->remainingDistance;
    RunUntil(2.0, nullptr);
    EXPECT_LT(Flat(walker->transform().position(), held), 1e-3f);
    EXPECT_LT(walker->velocity.magnitude(), 1e-3f);
    EXPECT_TRUE(walker->hasPath());
    EXPECT_NEAR(walker->remainingDistance, heldRemaining, 1e-3f);
    ASSERT_GE(heldPath.size(), 2u);

    walker->isStopped = false;
    engine.Frame(kStep);
    const std::vector<Vector3> resumed = walker->pathCorners();
    ASSERT_EQ(resumed.size(), heldPath.size());
    for (size_t i = 1; i < resumed.size(); ++i)
        EXPECT_LT(Vector3::Distance(resumed[i], heldPath[i]), 1e-3f) << i;
    ASSERT_TRUE(RunUntil(20, [&] { return Arrived(walker); }));
    EXPECT_LE(Flat(walker->transform().position(), goal), walker->stoppingDistance + 0.05f);
    EXPECT_EQ(walker->pathStatus, NavMeshPathStatus::PathComplete);
}

TEST_F(NavYardTest, TwoAgentsWalkingAtEachOtherPassWithoutOverlapping) {
    const Vector3 a0(-14, 0, -10), b0(-14, 0, 10);
    NavMeshAgent* a = AddAgent("A", a0);
    NavMeshAgent* b = AddAgent("B", b0);
    ASSERT_TRUE(a->isOnNavMesh() && b->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(b0));
    ASSERT_TRUE(b->SetDestination(a0));
    const float contact = 2 * NavMesh::Settings(NavAgentKind::People).agentRadius;
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil(
        30, [&] { return Arrived(a) && Arrived(b); },
        [&] {
            closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
        }));
    EXPECT_GE(closest, contact - 0.05f) << closest;
    EXPECT_LT(Flat(a->transform().position(), b0), 0.1f);
    EXPECT_LT(Flat(b->transform().position(), a0), 0.1f);
}

TEST_F(NavYardTest, ACopyOfAWalkingAgentStandsStillUntilSent) {
    ASSERT_TRUE(walker->SetDestination({0, 0, 8}));
    RunUntil(1.0, nullptr);
    ASSERT_GT(walker->velocity.magnitude(), 1.0f);
    GameObject* copy =
        Instantiate(&walker->gameObject(), Vector3(12, 0, -12), Quaternion::identity());
    auto* agent = copy->GetComponent<NavMeshAgent>();
    RunUntil(1.0, nullptr);
    EXPECT_LT(Flat(copy->transform().position(), {12, 0, -12}), 1e-3f);
    EXPECT_FALSE(agent->hasPath());
    ASSERT_TRUE(agent->SetDestination({12, 0, -6}));
    ASSERT_TRUE(RunUntil(10, [&] { return Arrived(agent); }));
    EXPECT_LE(Flat(copy->transform().position(), {12, 0, -6}), agent->stoppingDistance + 0.05f);
}

// A person with a moving body under its agent, on ground that has no collider (nothing holds
// the body up but the agent): the agent carries it, gravity does not pull it away.
TEST_F(NavYardTest, AnAgentCarriesItsObjectsMovingBody) {
    GameObject* go = GameObject::Create("Person");
    go->transform().SetPosition({10, 0, -8});
    go->AddComponent<Rigidbody>();
    go->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    auto* agent = go->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({10, 0, 8}));
    float lowest = 0, highest = 0;
    int frames = 0;
    // 16 / 3.5 + 3.5 / 8 is about 5.0 s, or some 300 frames, so the cap of 900 only ends a walk
    // that fails. Arrival is asked before the first frame too, so the agent must not count as
    // arrived right after SetDestination.
    while (frames < 900 && !Arrived(agent)) {
        engine.Frame(kStep);
        ++frames;
        lowest = std::min(lowest, go->transform().position().y);
        highest = std::max(highest, go->transform().position().y);
    }
    // 16 m at 3.5 m/s, speeding up and braking at 8 m/s².
    EXPECT_LT(frames * kStep, 5.5);
    EXPECT_LT(Flat(go->transform().position(), {10, 0, 8}), 0.05f);
    EXPECT_GT(lowest, -0.05f);
    EXPECT_LT(highest, 0.05f);
    EXPECT_LT(go->GetComponent<Rigidbody>()->velocity.magnitude(), 1e-3f);
}

// The crowd starts small and grows: agents already walking when it does keep going where
// they were sent.
TEST_F(NavYardTest, AgentsJoiningAFullCrowdKeepEveryonesDestination) {
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    auto add = [&](int i) {
        const Vector3 at(-18.0f + 1.5f * float(i % 20), 0, -18.0f + 3.0f * float(i / 20));
        NavMeshAgent* a = AddAgent("Walker", at);
        goals.push_back(at + Vector3(0, 0, 2.5f));
        ASSERT_TRUE(a->SetDestination(goals.back()));
        agents.push_back(a);
    };
    for (int i = 0; i < 60; ++i) add(i);
    RunUntil(0.3, nullptr);
    for (int i = 60; i < 100; ++i) add(i);
    ASSERT_TRUE(RunUntil(8,
                         [&] {
                             for (NavMeshAgent* a : agents)
                                 if (!Arrived(a)) return false;
                             return true;
                         }))
        << [&] {
               int waiting = 0;
               for (NavMeshAgent* a : agents) waiting += Arrived(a) ? 0 : 1;
               return std::to_string(waiting) + " agents still on their way";
           }();

    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(agents[i]->isOnNavMesh());
        EXPECT_LT(Flat(agents[i]->transform().position(), goals[i]), 0.05f);
    }
}

// Destinations and what becomes of them, for the agent and for a path query from its start.
TEST_F(NavYardTest, DestinationsOffTheReachableMeshGiveAPartialPathToTheNearestPoint) {
    struct Case {
        const char* what;
        Vector3 target;
        NavMeshPathStatus status;
        Vector3 end;  // where the walk ends (horizontally)
        float tolerance;
    };
    const float r = NavMesh::Settings(NavAgentKind::People).agentRadius;
    const Case cases[] = {
        {"open ground", {12, 0, 6}, NavMeshPathStatus::PathComplete, {12, 0, 6}, 0.05f},
        {"on the island", {0, 0, 30}, NavMeshPathStatus::PathPartial, {0, 0, 20 - r}, 0.3f},
        {"past the yard's edge",
         {-35, 0, 5},
         NavMeshPathStatus::PathPartial,
         {-20 + r, 0, 5},
         0.3f},
        {"inside the wall", {2, 1, 0}, NavMeshPathStatus::PathPartial, {2, 0, -0.5f - r}, 0.3f},
    };
    const Vector3 start = walker->transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vector3> corners;
        EXPECT_EQ(NavMesh::CalculatePath(start, c.target, NavAgentKind::People, &corners),
                  c.status);
        ASSERT_GE(corners.size(), 2u);
        EXPECT_LT(Flat(corners.front(), start), 0.05f);
        EXPECT_LT(Flat(corners.back(), c.end), c.tolerance);

        walker->stoppingDistance = 0;
        ASSERT_TRUE(walker->Warp(start));
        ASSERT_TRUE(walker->SetDestination(c.target));
        ASSERT_TRUE(RunUntil(25, [&] { return Arrived(walker); }));
        EXPECT_EQ(walker->pathStatus, c.status);
        EXPECT_LT(Flat(walker->transform().position(), c.end), c.tolerance);
    }
}

TEST_F(NavYardTest, QueriesThatCannotStartOnTheMeshAreInvalid) {
    // Filled beforehand, so the check for emptiness shows that a failed query clears the caller's
    // list.
    std::vector<Vector3> corners{{1, 2, 3}};
    EXPECT_EQ(NavMesh::CalculatePath({100, 0, 100}, {0, 0, 8}, NavAgentKind::People, &corners),
              NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(corners.empty());
    Vector3 hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0.5f, 3}, 1.0f, NavAgentKind::People, &hit));
    EXPECT_NEAR(hit.y, 0.0f, 0.15f);
    // z 25 is 5 m from the ground's edge at 20 and 2 m from the island at 27, so a 1 m search
    // reaches neither.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 25}, 1.0f, NavAgentKind::People, &hit));
}

// The yard has no cars, so their mesh waits for the first query; it is still the yard as it
// loaded, whatever moved since, until the meshes are built again.
TEST_F(NavYardTest, AMeshBuiltOnFirstUseIsTheSceneAsItLoaded) {
    GameObject::Find("Wall")->SetActive(false);
    const Vector3 from(0, 0, -8), to(0, 0, 8);
    auto widest = [&](NavAgentKind kind) {
        std::vector<Vector3> corners;
        EXPECT_EQ(NavMesh::CalculatePath(from, to, kind, &corners),
                  NavMeshPathStatus::PathComplete);
        float x = 0;
        for (const Vector3& c : corners) x = std::max(x, std::fabs(c.x));
        return x;
    };
    EXPECT_GT(widest(NavAgentKind::Cars), 5.0f) << "round the wall";
    EXPECT_GT(widest(NavAgentKind::People), 5.0f);
    NavMesh::Build();
    EXPECT_LT(widest(NavAgentKind::Cars), 0.5f) << "straight across where the wall was";
    EXPECT_LT(widest(NavAgentKind::People), 0.5f);
}

TEST(NavEmptySceneTest, SaysSoOnceAndAgentsStayPut) {
    support::TranscriptRecorder transcript;
    {
        Engine engine;
        std::string error;
        ASSERT_TRUE(
            engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_empty.json", &error))
            << error;
        auto* agent = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
        EXPECT_FALSE(NavMesh::HasMesh(NavAgentKind::People));
        EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
        for (int i = 0; i < 30; ++i) engine.Frame(kStep);
        EXPECT_EQ(agent->transform().position(), Vector3::zero());
        EXPECT_EQ(agent->pathStatus, NavMeshPathStatus::PathInvalid);
    }
    const std::vector<std::string> logs = transcript.Fields("log", "walkable");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nav_empty"), std::string::npos) << logs[0];
}

// The mesh comes from the physics colliders: static ones (and kinematic bodies) are in the way,
// triggers and moving bodies are not; ground boxes of a mesh collider are walkable.
TEST(NavCollidersTest, StaticCollidersShapeTheMesh) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(
        engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_colliders.json", &error))
        << error;
    struct Case {
        const char* wall;
        float x;
        bool inTheWay;
    } cases[] = {{"static", 0, true},
                 {"trigger", 20, false},
                 {"dynamic body", -20, false},
                 {"kinematic body", 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        std::vector<Vector3> corners;
        ASSERT_EQ(NavMesh::CalculatePath({c.x, 0, -5}, {c.x, 0, 5}, NavAgentKind::People, &corners),
                  NavMeshPathStatus::PathComplete);
        EXPECT_EQ(corners.size() > 2, c.inTheWay) << corners.size() << " corners";
    }
    // The terrace's top (a ground box 0.3 high, a step a person takes) is on the mesh.
    Vector3 hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.3f, 20}, 0.5f, NavAgentKind::People, &hit));
    EXPECT_NEAR(hit.y, 0.3f, 0.15f);
}

}  // namespace
}  // namespace convoy
