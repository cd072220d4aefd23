// The small direction aids: the turning arrow, the arrow lookup, the player's location zone and
// the briefing stop.
#include <gtest/gtest.h>

#include "../transport/transport_scene.h"
#include "navigation/player_direction_arrow.h"
#include "navigation/player_location.h"
#include "navigation/point_of_interest.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_tween.h"

namespace convoy::testing {
namespace {

class DirectionAids : public TransportScene {};

TEST_F(DirectionAids, TheArrowTurnsToWhereItsTargetWasGiven) {
    GameObject* first = GameObject::Create("First");
    first->transform().SetPosition({10, 0, 0});
    GameObject* second = GameObject::Create("Second");
    second->transform().SetPosition({0, 0, -10});
    GameObject* go = GameObject::Create("Arrow");
    auto* arrow = go->AddComponent<PlayerDirectionArrow>();
    arrow->targetToLookAt = &first->transform();
    Frame();
    EXPECT_NEAR(go->transform().forward().x, 1, 1e-4);
    // A target that moves on is not followed...
    first->transform().SetPosition({0, 0, 10});
    Frame();
    EXPECT_NEAR(go->transform().forward().x, 1, 1e-4);
    // ...until it is given again.
    std::string err;
    ASSERT_TRUE(
        Registry::CallOn(*go, "PlayerDirectionArrow", "LookAtNextTarget", OpArg{{}, second}, &err))
        << err;
    Frame();
    EXPECT_NEAR(go->transform().forward().z, -1, 1e-4);
}

TEST_F(DirectionAids, HasArrowFindsItsChildOrSaysSo) {
    GameObject* with = GameObject::Create("With");
    GameObject* child = GameObject::Create("Arrow", &with->transform());
    auto* found = with->AddComponent<HasArrow>();
    GameObject* without = GameObject::Create("Without");
    GameObject::Create("Pointer", &without->transform());
    auto* missing = without->AddComponent<HasArrow>();
    Frame();
    EXPECT_EQ(found->arrow.get(), child);
    EXPECT_FALSE(missing->arrow);
    EXPECT_EQ(Count("log", "Error: Arrow could not be found"), 1);
}

// A static trigger zone and a body carrying a child box (named otherwise) and a root box.
class ZoneTest : public TransportScene {
  protected:
    GameObject* Vehicle(const std::string& name, Vector3 at) {
        GameObject* v = GameObject::Create(name);
        v->tag = "Player";
        v->transform().SetPosition(at);
        rb = v->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* root = v->AddComponent<BoxCollider>();
        root->isTrigger = true;
        root->size = {2, 2, 4};
        GameObject* body = GameObject::Create("Body Collider", &v->transform());
        body->tag = "Player";
        body->AddComponent<BoxCollider>()->size = {2, 2, 4};
        return v;
    }
    GameObject* Zone(Vector3 at) {
        GameObject* z = GameObject::Create("Zone");
        z->transform().SetPosition(at);
        auto* box = z->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 4, 10};
        return z;
    }
    Rigidbody* rb = nullptr;
};

TEST_F(ZoneTest, PlayerLocationSeesOnlyTheBigRigComeAndGo) {
    auto* zone = Zone({0, 0, 0})->AddComponent<PlayerLocation>();
    auto* other = Zone({100, 0, 0})->AddComponent<PlayerLocation>();
    GameObject* truck = Vehicle("Big Rig", {0, 0, -30});
    Vehicle("Bus", {100, 0, 0});
    Run(0.1);
    EXPECT_FALSE(zone->PlayerIsIn);
    EXPECT_FALSE(other->PlayerIsIn);  // a vehicle of another name
    truck->transform().SetPosition({0, 0, 0});
    Run(0.1);
    EXPECT_TRUE(zone->PlayerIsIn);
    truck->transform().SetPosition({0, 0, 30});
    Run(0.1);
    EXPECT_FALSE(zone->PlayerIsIn);
}

TEST_F(ZoneTest, ABriefingStopHoldsAVehicleAtRestOnceAndItsOkClosesTheBriefing) {
    GameObject* brief = GameObject::Create("Brief");
    auto* tween = brief->AddComponent<UITween>();
    brief->SetActive(false);
    GameObject* objective = GameObject::Create("Objective");
    objective->SetActive(false);
    GameObject* truck = Vehicle("Big Rig", {0, 0, 0});
    GameObject* zoneObj = Zone({0, 0, 0});
    auto* stop = zoneObj->AddComponent<PointOfInterest>();
    stop->PlayerCharacter = truck;
    stop->LevelBriefImage = brief;
    stop->CompleteObjectivePanel = objective;
    auto* bodyCollider =
        truck->transform().Find("Body Collider")->gameObject().GetComponent<Collider>();
    stop->PlayerColliders = {bodyCollider};
    auto* ok = zoneObj->AddComponent<PointOfInterestManger>();
    ok->LevelBriefImage = brief;

    // Rolling through at 3 m/s: not held; at 0.5 m/s it is.
    rb->velocity = {0, 0, 3};
    Frame();
    EXPECT_FALSE(stop->checkedIn);
    truck->transform().SetPosition({0, 0, 0});
    rb->velocity = {0, 0, 0.5f};
    Frame();
    EXPECT_TRUE(stop->checkedIn);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->velocity.magnitude(), 0);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(bodyCollider->enabled());
    EXPECT_TRUE(objective->activeSelf());
    EXPECT_TRUE(brief->activeSelf());
    EXPECT_EQ(Count("tween", "\"open\":true"), 1);

    Run(1);  // still inside: the briefing is not toggled again
    EXPECT_EQ(Count("tween"), 1);
    ok->OnOk();
    Run(1);
    EXPECT_FALSE(tween->isOpen());
    EXPECT_FALSE(brief->activeSelf());
}

}  // namespace
}  // namespace convoy::testing
