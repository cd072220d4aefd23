// The career's people: passengers and pedestrians (AdvanceAICharacter), the group stop and its
// drop location, and the money-crate zone.
#include "career/advance_ai_character.h"
#include "career/drop_location_script.h"
#include "career/passenger_groups.h"
#include "career_scene.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_agent.h"
#include "transport/advance_way_points.h"

namespace convoy::testing {
namespace {

class PeopleTest : public CareerScene {
  protected:
    GameObject* Point(const char* name, Vector3 at) {
        GameObject* p = GameObject::Create(name);
        p->transform().SetPosition(at);
        p->AddComponent<AdvanceWayPoints>()->RandomPoints = false;
        return p;
    }
    GameObject* Marker(const char* name) {
        GameObject* m = GameObject::Create(name);
        m->SetActive(false);
        return m;
    }
};

TEST_F(PeopleTest, APassengerAtTheDoorBoardsWithinAStepAndAPedestrianIdlesAtTheEnd) {
    LoadLevel(1);
    AdvancePickAndDrop* park = SwitchOn("Park", "PickUp");
    ParkAt(park);
    ObjectRef passenger = park->AI_Passenger[0];
    auto* walker = passenger->GetComponent<AdvanceAICharacter>();
    walker->NextPoint = &Obj("Big Rig/Door")->transform();  // the door ends the chain
    walker->AllowedToWalk = true;
    int closeAt = -1, step = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            ++step;
            if (!passenger) return true;
            if (closeAt < 0 && Vector3::Distance(passenger->transform().position(),
                                                 Obj("Big Rig/Door")->transform().position()) <
                                   AdvanceAICharacter::kReach)
                closeAt = step;
            return false;
        },
        10));
    EXPECT_GT(closeAt, 0);
    EXPECT_LE(step - closeAt, 2);  // removed on the step it came close, gone by the next frame
    EXPECT_EQ(park->Passengers, 2);

    // A pedestrian walks its chain of two points and stands idle at its end.
    GameObject* a = Point("Corner", {20, 0, -10});
    GameObject* b = Point("Shop", {26, 0, -10});
    a->GetComponent<AdvanceWayPoints>()->nextPoint = b->GetComponent<AdvanceWayPoints>();
    GameObject* person = Instantiate(Obj("Templates/Person"), {14, 0, -10}, Quaternion::identity());
    person->SetActive(true);
    auto* pedestrian = person->GetComponent<AdvanceAICharacter>();
    pedestrian->NextPoint = &a->transform();
    Run(0.2);
    EXPECT_TRUE(person->GetComponent<Animator>()->GetBool("IsWalk"));
    ASSERT_TRUE(RunUntil([&] { return pedestrian->HasReached; }, 10));
    EXPECT_EQ(pedestrian->NextPoint.get(), &b->transform());
    Run(0.5);
    EXPECT_FALSE(person->destroyed());
    EXPECT_TRUE(person->GetComponent<NavMeshAgent>()->isStopped);
    EXPECT_TRUE(person->GetComponent<Animator>()->GetBool("IsIdle"));
    EXPECT_FALSE(person->GetComponent<Animator>()->GetBool("IsWalk"));
}

TEST_F(PeopleTest, APersonRunOverDiesForGoodAndFailsTheLevel) {
    LoadLevel(1);
    GameObject* person = Instantiate(Obj("Templates/Person"), {0, 0, -20}, Quaternion::identity());
    person->SetActive(true);
    auto* victim = person->GetComponent<AdvanceAICharacter>();
    Frame();
    bus->transform().SetPosition({0, 0.1f, -30});
    ASSERT_TRUE(RunUntil(
        [&] {
            body->velocity = {0, 0, 6};
            return victim->IsDead;
        },
        4));
    EXPECT_TRUE(person->GetComponent<Animator>()->IsTriggerSet("IsHit"));
    EXPECT_FALSE(person->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(person->GetComponent<NavMeshAgent>()->isStopped);
    EXPECT_TRUE(Obj("UI/Fail")->activeSelf());
    EXPECT_EQ(Label("UI/Fail/Reason"), "You killed a person");
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Count("ads", "OnFailure"), 1);
    // Sent walking again, the dead stay where they fell.
    victim->AllowedToWalk = true;
    victim->NextPoint = &Obj("Big Rig/Door")->transform();
    Vector3 fell = person->transform().position();
    Run(1);
    EXPECT_LT(Vector3::Distance(person->transform().position(), fell), 0.05f);
}

TEST_F(PeopleTest, AGroupBoardsAtOnceAndGetsOffAtItsDropLocation) {
    LoadLevel(0);
    GameObject* board = Point("Board", {100, 0, -20});
    GameObject* wait = Point("Wait", {104, 0, -24});
    GameObject* boarded = Marker("Boarded");
    GameObject* pickUp = GameObject::Create("Charter");
    pickUp->SetActive(false);
    pickUp->transform().SetPosition({100, 1, -10});
    auto* box = pickUp->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    auto* group = pickUp->AddComponent<Passenger>();
    for (int i = 0; i < 4; ++i) group->All_AI_Passenger.emplace_back(Obj("Templates/Walker"));
    group->StartPoint = &wait->transform();
    group->BusEntryPoint = &board->transform();
    group->PlayerCharacter = bus;
    group->Passanger = Get<Text>("UI/Passengers");
    group->BoardedEvents.Add(boarded, "SetActive", Data(true));
    pickUp->SetActive(true);
    Frame();
    EXPECT_EQ(ArrowTarget(), pickUp);
    for (auto& p : group->All_AI_Passenger) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().localScale(), Vector3::one() * 0.4f);
    }

    // Touching the volume at rest is not enough: the bus itself must stand in the box.
    bus->transform().SetPosition({100, 0.1f, -16.5f});
    body->velocity = Vector3::zero();
    Run(0.5);
    EXPECT_FALSE(group->checkedIN);
    bus->transform().SetPosition({100, 0.1f, -10});
    Frame();
    ASSERT_TRUE(group->checkedIN);
    EXPECT_EQ(stats->TotalPassangers, 4);
    EXPECT_EQ(stats->SCORE, 1400);
    EXPECT_EQ(Label("UI/Passengers"), "4");
    ASSERT_TRUE(RunUntil([&] { return boarded->activeSelf(); }, 15));
    EXPECT_EQ(group->passangers_in, 4);

    // The drop location: the people appear at the bus a second after it stops.
    GameObject* exit = Point("Exit", {160, 0, -14});
    GameObject* home = Point("Home", {166, 0, -14});
    GameObject* arrived = Marker("Arrived");
    GameObject* dropObj = GameObject::Create("Charter Drop");
    dropObj->SetActive(false);
    dropObj->transform().SetPosition({160, 1, -10});
    auto* dropBox = dropObj->AddComponent<BoxCollider>();
    dropBox->isTrigger = true;
    dropBox->size = {6, 4, 14};
    auto* drop = dropObj->AddComponent<PassangerDropLocation>();
    for (int i = 0; i < 4; ++i) drop->All_AI_Passangers.emplace_back(Obj("Templates/Walker"));
    drop->BusEntryPoint = &exit->transform();
    drop->StartPoint = &home->transform();
    drop->PlayerCharacter = bus;
    drop->Passanger = Get<Text>("UI/Passengers");
    drop->ArrivalEvents.Add(arrived, "SetActive", Data(true));
    dropObj->SetActive(true);
    Frame();
    EXPECT_EQ(ArrowTarget(), dropObj);
    bus->transform().SetPosition({160, 0.1f, -10});
    ASSERT_TRUE(RunUntil([&] { return drop->checkedIN; }, 0.5));
    EXPECT_TRUE(body->isKinematic);
    ASSERT_TRUE(RunUntil([&] { return Time::timeScale() == 0.0f; }, 10));
    EXPECT_TRUE(arrived->activeSelf());
    EXPECT_EQ(drop->passangers_in, 1);
    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_EQ(stats->SCORE, 1600);
    EXPECT_EQ(Label("UI/Passengers"), "Passangers 0");
    EXPECT_FALSE(body->isKinematic);
    // Going on, the others arrive: the group left the bus once.
    Time::SetTimeScale(1);
    ASSERT_TRUE(RunUntil([&] { return drop->passangers_in == 4; }, 10));
    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_EQ(stats->SCORE, 2200);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PeopleTest, TheCrateZoneFiresEachTimeTheGoalIsReachedAgain) {
    LoadLevel(0);
    GameObject* zone = GameObject::Create("Bank Yard");
    zone->transform().SetPosition({200, 1, 40});
    auto* volume = zone->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {10, 4, 10};
    auto* script = zone->AddComponent<DropLocationScript>();
    GameObject* fired = Marker("Fired");
    script->ConditionFullfilledEvents.Add(fired, "SetActive", Data(true));
    GameObject* second = Marker("Objectives");
    script->GameManagerObjectivesFulfilledEvents.Add(second, "SetActive", Data(true));
    int fired_ = 0;
    auto fires = [&] {
        if (fired->activeSelf()) {
            ++fired_;
            fired->SetActive(false);
        }
        return fired_;
    };
    std::vector<GameObject*> crates;
    for (int i = 0; i < 4; ++i) {
        GameObject* c = GameObject::Create("Crate " + std::to_string(i));
        c->tag = "MoneyCrate";
        c->transform().SetPosition({230, 1, float(40 + 3 * i)});
        auto* rb = c->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        c->AddComponent<BoxCollider>();
        crates.push_back(c);
    }
    Frame();
    auto moveIn = [&](int i) {
        crates[size_t(i)]->transform().SetPosition({200, 1, float(37 + 2 * i)});
        Run(0.06);
    };
    moveIn(0);
    moveIn(1);
    EXPECT_EQ(fires(), 0);
    EXPECT_EQ(script->currentNumberCrates, 2);
    moveIn(2);
    EXPECT_EQ(fires(), 1);
    EXPECT_EQ(crates[0]->transform().parent(), &zone->transform());
    moveIn(3);  // a fourth does not fire again
    EXPECT_EQ(fires(), 1);
    EXPECT_EQ(script->currentNumberCrates, 4);
    crates[3]->transform().SetPosition({230, 1, 90});
    Run(0.06);
    crates[2]->transform().SetPosition({230, 1, 95});
    Run(0.06);
    EXPECT_EQ(script->currentNumberCrates, 2);
    moveIn(2);  // back to the goal: fires again
    EXPECT_EQ(fires(), 2);
    // No combat game manager here: the second list never fires.
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(DropLocationScript::ObjectivesDone(), -1);
}

}  // namespace
}  // namespace convoy::testing
