#include "story/entry_point.h"

#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class EntryTest : public StoryScene {
  protected:
    void LoadLevel(int level) {
        Load("story.json", level);
        entry = Get<EntryPoint>("Entry");
        truck = Obj("Truck");
        body = truck->GetComponent<Rigidbody>();
        bar = Obj("Gate/Bar");
        guard = Obj("Gate/Guard");
        body->constraints = RigidbodyConstraints::None;  // the briefing's hold, let go
    }
    // The truck inside the entry's volume, moving along +z at `speed`, for a few steps.
    void RollIn(float speed, double seconds = 0.1) {
        truck->transform().SetPosition(Obj("Entry")->transform().position());
        for (double t = 0; t < seconds; t += kFrame) {
            body->velocity = {0, 0, speed};
            Frame();
        }
    }
    EntryPoint* entry = nullptr;
    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
    GameObject* bar = nullptr;
    GameObject* guard = nullptr;
};

TEST_F(EntryTest, OnlyAVehicleAtRestOpensTheGate) {
    LoadLevel(2);
    RollIn(3.0f, 1.0);
    EXPECT_FALSE(entry->checkedIn);
    auto* input = Get<MobileInput>("Canvas");
    input->accelerator = 1;
    RollIn(1.0f);
    EXPECT_TRUE(entry->checkedIn);
    EXPECT_TRUE(entry->animateDoor);
    EXPECT_EQ(input->accelerator, 0);  // the on-screen controls are reset
}

TEST_F(EntryTest, TheGateOpensAndTheGuardWalksToHisPostThenTurnsToTheVehicle) {
    LoadLevel(2);
    Vector3 open = Obj("Gate/Open")->transform().position();
    Vector3 post = Obj("Gate/Post")->transform().position();
    truck->transform().SetPosition(Obj("Entry")->transform().position());
    ASSERT_TRUE(RunUntil([&] { return entry->checkedIn; }, 0.2));
    double fired = Time::time();
    auto* anim = guard->GetComponent<Animator>();
    Run(0.5);
    EXPECT_TRUE(anim->GetBool("Walk"));
    EXPECT_GT(Vector3::Dot(guard->transform().forward(), Vector3::forward()), 0.99f);
    // 0.01 a step: the bar stops once its distance from the origin is within 0.13 of the open
    // place's (10.60), near y 3.09, about 2.2 s in; the guard is at his post a little before.
    ASSERT_TRUE(RunUntil([&] { return !entry->animateDoor; }, 3));
    float travelled = bar->transform().position().y - 2.0f;
    EXPECT_NEAR(open.magnitude() - bar->transform().position().magnitude(), 0.13f, 0.01f);
    EXPECT_GT(travelled, 1.0f);
    EXPECT_LT(travelled, 1.5f);
    EXPECT_LT(Vector3::Distance(guard->transform().position(), post), 1e-3f);
    EXPECT_FALSE(anim->GetBool("Walk"));
    Vector3 toTruck = truck->transform().position() - guard->transform().position();
    toTruck.y = 0;
    EXPECT_GT(Vector3::Dot(guard->transform().forward(), toTruck.normalized()), 0.99f);

    // The entry removes itself 5 s after firing; the level goes on without it.
    Run(fired + 4.9 - Time::time());
    EXPECT_NE(Obj("Entry"), nullptr);
    Run(0.2);
    EXPECT_EQ(Obj("Entry"), nullptr);
}

TEST_F(EntryTest, WhatTheEntryDoesByLevel) {
    struct Case {
        int level;
        bool opens;     // gate and guard
        bool cutScene;  // level 1: HUD off, vehicle held, camera on, own collider off
    };
    const Case cases[] = {{0, true, false},  {1, true, true},  {2, true, false},
                          {3, true, false},  {4, true, false}, {6, false, false},
                          {7, false, false}, {9, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LoadLevel(c.level);
        RollIn(0.5f, 0.5);
        EXPECT_EQ(entry->checkedIn, c.opens);
        EXPECT_EQ(bar->transform().position().y > 2.1f, c.opens);
        EXPECT_EQ(Obj("Canvas/HUD")->activeSelf(), !c.cutScene);
        EXPECT_EQ(Obj("CutCam")->activeSelf(), c.cutScene);
        EXPECT_EQ(body->constraints == RigidbodyConstraints::FreezeAll, c.cutScene);
        EXPECT_EQ(Get<Collider>("Entry")->enabled(), !c.cutScene);
        Run(5);
        EXPECT_EQ(Obj("Entry") == nullptr, c.opens);
    }
}

TEST_F(EntryTest, AGateWhoseOpenPlaceIsNearerTheOriginStopsAfterOneStep) {
    LoadLevel(2);
    Obj("Gate/Open")->transform().SetPosition({0, 1.5f, 8});  // nearer the origin than the bar
    RollIn(0.0f, kFrame);
    Run(1);
    EXPECT_FALSE(entry->animateDoor);
    Vector3 moved = bar->transform().position() - Vector3(0, 2, 10);
    EXPECT_NEAR(moved.magnitude(), EntryPoint::kStep, 1e-4f);
}

TEST_F(EntryTest, OnFootTheEntrySwitchesTheKitOffAndTheCameraOnWhileThePlayerStays) {
    LoadLevel(5);
    GameObject* gun = Obj("FpsKit/Gun");
    RollIn(3.0f);  // speed does not matter on foot; the kit's missing entry does not stop it
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_FALSE(Obj("FpsKit/Hands")->activeSelf());
    EXPECT_TRUE(Obj("CutCam")->activeSelf());
    EXPECT_TRUE(entry->checkedIn);
    gun->SetActive(true);
    RollIn(0.0f);
    EXPECT_FALSE(gun->activeSelf());
    Run(6);
    EXPECT_NE(Obj("Entry"), nullptr);  // never removed by itself
}

}  // namespace
}  // namespace convoy::testing
