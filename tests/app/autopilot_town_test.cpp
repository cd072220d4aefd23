#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"

namespace convoy {
namespace {

// Counts the truck's knocks against buildings and walls (static colliders other than the ground).
class KnockCounter : public Behaviour {
  public:
    std::vector<std::string> knocks;
    void OnCollisionEnter(const Collision& c) override {
        if (!c.rigidbody && c.gameObject && c.gameObject->name != "Ground")
            knocks.push_back(c.gameObject->name);
    }
};

// The walled town of blocks (20 m blocks, 12 m streets, a rotunda in the middle, a gate in the
// south wall at x -16 and one in the north wall at x 16). The straight line from the truck to
// each goal runs through blocks or walls.
TEST(AutopilotTownTest, FindsItsWayThroughTheTownAndParksInTheGoal) {
    struct Case {
        const char* what;
        Vector3 start;
        float heading;
        Vector3 goal;
    } cases[] = {
        {"south gate to beyond the north gate", {-16, 0.1f, -62}, 0, {16, 1, 64}},
        {"north gate to beyond the south gate", {16, 0.1f, 64}, 180, {-16, 1, -62}},
        {"in at the south gate, round a block, stop on a crossing",
         {-16, 0.1f, -62},
         0,
         {16, 1, -16}},
        {"in at the north gate, stop on the far crossing", {16, 0.1f, 64}, 180, {-16, 1, 16}},
    };
    Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        std::string error;
        ASSERT_TRUE(
            engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_town.json", &error))
            << error;
        GameObject* truck = GameObject::Find("Big Rig");
        GameObject* goal = GameObject::Find("Goal");
        ASSERT_TRUE(truck && goal);
        truck->transform().SetPositionAndRotation(c.start, Quaternion::Euler(0, c.heading, 0));
        goal->transform().SetPosition(c.goal);
        auto* knocks = truck->AddComponent<KnockCounter>();
        Autopilot& pilot = Autopilot::Get();
        pilot.Reset();
        pilot.SetTarget(goal);
        pilot.SetEnabled(true);
        while (Time::time() < 120 && pilot.state() != Autopilot::State::Parked)
            engine.Frame(1.0 / 60);
        const Autopilot::State state = pilot.state();
        const Vector3 p = truck->transform().position();
        const Bounds b = goal->GetComponent<Collider>()->bounds();
        pilot.SetEnabled(false);
        pilot.Reset();
        EXPECT_EQ(state, Autopilot::State::Parked)
            << "at " << p.x << ", " << p.z << " after " << Time::time() << " s";
        EXPECT_LE(std::fabs(p.x - b.center.x), b.extents.x) << p.x;
        EXPECT_LE(std::fabs(p.z - b.center.z), b.extents.z) << p.z;
        EXPECT_LE(truck->GetComponent<Rigidbody>()->velocity.magnitude(), 1.0f);
        EXPECT_TRUE(knocks->knocks.empty())
            << knocks->knocks.size() << " knocks, the first on " << knocks->knocks.front();
    }
}

}  // namespace
}  // namespace convoy
