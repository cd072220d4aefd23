#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"

namespace convoy {
namespace {

// Distance on the ground from a point to the footprint of a box.
float ToFootprint(const Vector3& p, const Bounds& b) {
    float dx = std::max(0.0f, std::fabs(p.x - b.center.x) - b.extents.x);
    float dz = std::max(0.0f, std::fabs(p.z - b.center.z) - b.extents.z);
    return std::hypot(dx, dz);
}

// A walled town of blocks with a rotunda in the middle; the truck outside the south gate, the
// goal outside the north gate.
class NavTownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
        std::string error;
        ASSERT_TRUE(
            engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_town.json", &error))
            << error;
        ASSERT_TRUE(NavMesh::HasMesh(NavAgentKind::Cars));
        for (Collider* c : FindObjectsOfType<Collider>())
            if (!c->isTrigger && !c->attachedRigidbody() && c->shape() != Collider::Shape::Mesh)
                obstacles.push_back(c->bounds());
        ASSERT_EQ(obstacles.size(), 21u);
        start = GameObject::Find("Big Rig")->transform().position();
        goal = GameObject::Find("Goal")->transform().position();
    }
    float Clearance(const Vector3& p) const {
        float d = 1e9f;
        for (const Bounds& b : obstacles) d = std::min(d, ToFootprint(p, b));
        return d;
    }
    Engine engine;
    std::vector<Bounds> obstacles;
    Vector3 start, goal;
};

TEST_F(NavTownTest, DrivingLineTakesTheCornersWideWhereTheStreetsAllow) {
    const float radius = NavMesh::Settings(NavAgentKind::Cars).agentRadius;
    const float extra = 3.5f;
    std::vector<Vector3> corners, line;
    ASSERT_EQ(NavMesh::CalculatePath(start, goal, NavAgentKind::Cars, &corners),
              NavMeshPathStatus::PathComplete);
    ASSERT_EQ(NavMesh::CalculateDrivingLine(start, goal, NavAgentKind::Cars, extra, 4.0f, &line),
              NavMeshPathStatus::PathComplete);
    ASSERT_GE(corners.size(), 4u) << "through the gates and round the blocks";
    float tightest = 1e9f;
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        tightest = std::min(tightest, Clearance(corners[i]));
    EXPECT_LT(tightest, radius + extra - 0.5f) << "the shortest path passes the corners closer";

    EXPECT_LT(Vector3::Distance(line.front(), corners.front()), 1e-3f);
    EXPECT_LT(Vector3::Distance(line.back(), corners.back()), 1e-3f);
    for (size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(i);
        // The gates (posts 9 m apart) leave less room than that: there it keeps to the middle.
        if (std::fabs(std::fabs(line[i].z) - 50.0f) < 2.0f)
            EXPECT_LT(std::fabs(std::fabs(line[i].x) - 16.0f), 0.75f) << line[i].x;
        else
            EXPECT_GE(Clearance(line[i]), radius + extra - 0.5f);
        if (i > 0) {
            // Each step is a short run on the mesh, no detour.
            std::vector<Vector3> leg;
            EXPECT_EQ(NavMesh::CalculatePath(line[i - 1], line[i], NavAgentKind::Cars, &leg),
                      NavMeshPathStatus::PathComplete);
            float length = 0;
            for (size_t k = 1; k < leg.size(); ++k) length += Vector3::Distance(leg[k - 1], leg[k]);
            EXPECT_LT(length, Vector3::Distance(line[i - 1], line[i]) * 1.1f + 0.3f);
        }
    }
}

// Ground marked dear for driving (a one-way street's wrong way) is driven round where the town
// has another way; agents' paths do not change.
TEST_F(NavTownTest, GroundMarkedDearForDrivingIsDrivenRoundAndAgentsPathsKeepIt) {
    std::vector<Vector3> line, corners;
    ASSERT_EQ(NavMesh::CalculateDrivingLine(start, goal, NavAgentKind::Cars, 3.5f, 4.0f, &line),
              NavMeshPathStatus::PathComplete);
    ASSERT_EQ(NavMesh::CalculatePath(start, goal, NavAgentKind::Cars, &corners),
              NavMeshPathStatus::PathComplete);
    // A patch of the street the line takes half way.
    const Vector3 mid = line[line.size() / 2];
    const Bounds patch{mid, Vector3(6, 4, 6)};
    NavMesh::SetDrivingCost(NavAgentKind::Cars, patch.center, patch.extents, 50.0f);

    std::vector<Vector3> round, again;
    ASSERT_EQ(NavMesh::CalculateDrivingLine(start, goal, NavAgentKind::Cars, 3.5f, 4.0f, &round),
              NavMeshPathStatus::PathComplete);
    float nearest = 1e9f;
    for (const Vector3& p : round) nearest = std::min(nearest, ToFootprint(p, patch));
    EXPECT_GT(nearest, 0.0f) << "the line keeps out of the patch";
    ASSERT_EQ(NavMesh::CalculatePath(start, goal, NavAgentKind::Cars, &again),
              NavMeshPathStatus::PathComplete);
    ASSERT_EQ(again.size(), corners.size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_LT(Vector3::Distance(again[i], corners[i]), 1e-3f) << i;
}

}  // namespace
}  // namespace convoy
