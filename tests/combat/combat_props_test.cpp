// The combat props: throws, the log's collider sets, the van trap, the equip trigger and the
// soldier who walks his points to the stop.
#include "../shooter/combat_scene.h"
#include "combat/ai_soldier.h"
#include "combat/enemy_in_sight.h"
#include "combat/prop_triggers.h"
#include "combat/throwing_script.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/character_kit/character_controls.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy::testing {
namespace {

class CombatPropsTest : public CombatScene {
  protected:
    void SetUp() override {
        CombatScene::SetUp();
        Load("props.json");
    }
    static std::vector<GameObject*> Rocks() {
        std::vector<GameObject*> out;
        for (GameObject* go : Engine::Current().LiveObjects())
            if (go->name == "Rock" && !go->destroyed() && !go->isAsset()) out.push_back(go);
        return out;
    }
};

TEST_F(CombatPropsTest, ThrowsEachLeaveACopyAndTheHandRefillsAfterTheLaterOne) {
    auto* thrower = Get<ThrowingScript>("Thrower");
    thrower->SetCastingImage();
    EXPECT_TRUE(Get<Image>("Canvas/Aim")->enabled());
    thrower->SetThrowButton(true);
    Frame();
    EXPECT_EQ(Get<Animation>("Thrower")->current(), "Fire");
    EXPECT_FALSE(thrower->isThrowing);

    thrower->Throw();
    EXPECT_FALSE(Get<Image>("Canvas/Aim")->enabled());
    EXPECT_FALSE(Active("Thrower/Hand"));
    ASSERT_EQ(Rocks().size(), 1u);
    GameObject* first = Rocks()[0];
    EXPECT_FALSE(first->GetComponent<SphereCollider>()->enabled());
    Run(0.12);
    EXPECT_TRUE(first->GetComponent<SphereCollider>()->enabled());
    // It flies toward the target: forward and up.
    EXPECT_GT(first->GetComponent<Rigidbody>()->velocity.z, 1.0f);
    Run(0.48);  // 0.6 s after the first, a second throw
    thrower->Throw();
    EXPECT_EQ(Rocks().size(), 2u);
    Run(0.6);  // the first throw's refill (1.1 s after it) shows the hand already
    EXPECT_TRUE(Active("Thrower/Hand"));
    Run(0.46);
    EXPECT_TRUE(Active("Thrower/Hand"));
    EXPECT_EQ(Rocks().size(), 2u);
}

TEST_F(CombatPropsTest, TheLogSwitchesBetweenCarriedAndRolling) {
    auto* log = Get<MakeLogsPickable>("Log");
    auto state = [&] {
        std::string s;
        for (auto* b : Obj("Log")->GetComponents<BoxCollider>()) s += b->enabled() ? 'B' : 'b';
        for (auto* c : Obj("Log")->GetComponents<SphereCollider>()) s += c->enabled() ? 'S' : 's';
        return s;
    };
    EXPECT_EQ(state(), "BBbs");
    log->MakeLogMovable();
    EXPECT_EQ(state(), "bbbS");  // the last box stays as it was
    log->MakeLogPickable();
    EXPECT_EQ(state(), "BBBs");
    log->MakeLogMovable();
    EXPECT_EQ(state(), "bbBS");
}

TEST_F(CombatPropsTest, TheVanTrapTakesOneVanAndTheEquipButtonFollowsThePlayer) {
    auto drive = [&](const char* name) {
        GameObject* car = GameObject::Create(name);
        car->transform().SetPosition({10, 1, -20});
        auto* body = car->AddComponent<Rigidbody>();
        body->isKinematic = true;
        car->AddComponent<BoxCollider>();
        // Held by a weak reference from the start: the trap may take (destroy) it.
        Ref<GameObject> held(car);
        Frame();
        car->transform().SetPosition({10, 1, -10});
        Run(0.1);
        return held;
    };
    Ref<GameObject> truck = drive("Truck");
    EXPECT_TRUE(truck);  // only a van is taken
    Ref<GameObject> van = drive("Van");
    EXPECT_FALSE(van);
    EXPECT_FALSE(Get<BoxCollider>("Van Trap")->enabled());
    Ref<GameObject> second = drive("Van");
    EXPECT_TRUE(second);

    Run(0.1);
    EXPECT_TRUE(Active("Canvas/Equip"));  // the player starts inside
    Obj("Player")->transform().SetPosition({-15, 1, 15});
    Run(0.1);
    EXPECT_FALSE(Active("Canvas/Equip"));
}

TEST_F(CombatPropsTest, TheSoldierWalksHisPointsAndCountsHimselfOffOnce) {
    auto* soldier = Get<AiSoldier>("Soldier");
    Get<OrvoPickAndDrop>("Stop")->Passengers = 3;
    Run(1);
    EXPECT_LT((Obj("Soldier")->transform().position() - Vector3(0, 0, -4)).magnitude(), 0.1f);
    soldier->StartWalking = true;
    Run(0.5);
    EXPECT_TRUE(Get<Animator>("Soldier")->GetBool("Walk"));
    // A salute holds him where he stands.
    soldier->playingAnimation = true;
    Run(0.3);
    EXPECT_FALSE(Get<Animator>("Soldier")->GetBool("Walk"));
    soldier->playingAnimation = false;
    // Long frames, five physics steps each: he is gone for good after the first at the stop.
    for (int i = 0; i < 150 && Obj("Soldier"); ++i) engine.Frame(0.1);
    EXPECT_EQ(Obj("Soldier"), nullptr);
    EXPECT_EQ(Get<OrvoPickAndDrop>("Stop")->Passengers, 2);
}

TEST_F(CombatPropsTest, AnEnemyWakesInsideTheVolumeAndFreezesOutsideIt) {
    GameObject* enemy = Obj("Sleeper");
    auto awake = [&] {
        std::string s;
        s += enemy->GetComponent<Animator>()->enabled() ? 'A' : 'a';
        s += enemy->GetComponent<NavMeshAgent>()->enabled() ? 'N' : 'n';
        s += enemy->GetComponent<ThirdPersonCharacter>()->enabled() ? 'T' : 't';
        s += enemy->GetComponent<AICharacterControl>()->enabled() ? 'C' : 'c';
        s += enemy->GetComponent<Rigidbody>()->isKinematic ? 'k' : 'D';
        return s;
    };
    EXPECT_EQ(awake(), "antck");
    for (int round = 0; round < 2; ++round) {
        enemy->GetComponent<Rigidbody>()->isKinematic = true;
        enemy->transform().SetPosition({-15, 0, -15});
        Run(0.1);
        EXPECT_EQ(awake(), "ANTCD") << round;
        enemy->GetComponent<Rigidbody>()->isKinematic = true;  // carried out, as a walker is
        enemy->transform().SetPosition({-15, 0, 5});
        Run(0.1);
        EXPECT_EQ(awake(), "antck") << round;
    }
    // A route node coming in is for the pedestrian manager, which this yard lacks: said so.
    Obj("Node")->transform().SetPosition({-15, 0, -15});
    Run(0.1);
    EXPECT_EQ(Count("log", "no pedestrian sent to \\\"Node\\\""), 1);
}

}  // namespace
}  // namespace convoy::testing
