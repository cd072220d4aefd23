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
        if (!c.rigidbody && c.gameObject && c.gameObject->name != "Ground") knocks.push_back(c.gameObject->name);
    }
};

// The walled town of blocks: the truck waits outside the south gate, the goal volume is outside
// the north gate, and the straight line between them runs through blocks and the rotunda.
TEST(AutopilotTownTest, FindsItsWayThroughTheTownAndParksOnTheFarSide) {
    Engine engine;
    Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/nav_town.json", &error)) << error;
    GameObject* truck = GameObject::Find("Big Rig");
    GameObject* goal = GameObject::Find("Goal");
    ASSERT_TRUE(truck && goal);
    auto* knocks = truck->AddComponent<KnockCounter>();
    Autopilot& pilot = Autopilot::Get();
    pilot.Reset();
    pilot.SetTarget(goal);
    pilot.SetEnabled(true);
    while (Time::time() < 150 && pilot.state() != Autopilot::State::Parked) engine.Frame(1.0 / 60);
    const Autopilot::State state = pilot.state();
    const Vector3 p = truck->transform().position();
    const Bounds b = goal->GetComponent<Collider>()->bounds();
    pilot.SetEnabled(false);
    pilot.Reset();
    EXPECT_EQ(state, Autopilot::State::Parked);
    EXPECT_LE(std::fabs(p.x - b.center.x), b.extents.x) << p.x << " " << p.z << " after " << Time::time() << " s";
    EXPECT_LE(std::fabs(p.z - b.center.z), b.extents.z) << p.x << " " << p.z;
    EXPECT_TRUE(knocks->knocks.empty()) << knocks->knocks.size() << " knocks, first on " << knocks->knocks.front();
}

}  // namespace
}  // namespace convoy
