#include "transport/bus_input.h"

#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "transport/level_loader.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

class BusTest : public TransportScene {
  protected:
    void SetUp() override {
        TransportScene::SetUp();
        cam = GameObject::Create("Main Camera")->AddComponent<SmoothFollow>();
        bus = GameObject::Create("Bus");
        bus->tag = "Player";
        bus->SetActive(false);
        body = bus->AddComponent<Rigidbody>();
        body->useGravity = false;
        main = bus->AddComponent<BoxCollider>();
        main->size = {2, 2, 8};
        GameObject* side = GameObject::Create("Side", &bus->transform());
        sideCollider = side->AddComponent<BoxCollider>();
        door1 = GameObject::Create("Door1", &bus->transform());
        door2 = GameObject::Create("Door2", &bus->transform());
        arrow = GameObject::Create("Arrow", &bus->transform());
        input = bus->AddComponent<BusInput>();
        input->Door1 = door1;
        input->Door2 = door2;
        input->Door1Position = {1, 0, 1};
        input->Door2Position = {1, 0, 0};
        door1->transform().SetLocalPosition({1, 0, 1});
        door2->transform().SetLocalPosition({1, 0, 0});
        input->Camera = &cam->gameObject();
        input->BusColliders = {bus, side};
        input->OrignalArrow = &arrow->transform();
        bus->SetActive(true);
        Frame();
    }
    GameObject* Volume(const char* tag, Vector3 at) {
        GameObject* v = GameObject::Create(tag);
        v->tag = tag;
        v->transform().SetPosition(at);
        auto* c = v->AddComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = {10, 4, 20};
        return v;
    }
    SmoothFollow* cam;
    GameObject *bus, *door1, *door2, *arrow;
    Rigidbody* body;
    BoxCollider *main, *sideCollider;
    BusInput* input;
};

TEST_F(BusTest, ViewButtonCyclesThreePresets) {
    EXPECT_EQ(input->Arrow.get(), &arrow->transform());
    struct {
        float distance, height, viewAngle, scale;
        int after;
    } presses[] = {
        {2.2f, 0.6f, 20, 0.2394094f, 2}, {11.85f, 8.95f, 40, 2.5f, 0}, {10, 4, 30, 2.5f, 1}};
    for (auto& p : presses) {
        input->ChangeViewAngle();
        EXPECT_FLOAT_EQ(cam->distance, p.distance);
        EXPECT_FLOAT_EQ(cam->height, p.height);
        EXPECT_FLOAT_EQ(cam->viewAngle, p.viewAngle);
        EXPECT_FLOAT_EQ(arrow->transform().localScale().x, p.scale);
        EXPECT_EQ(input->angle, p.after);
    }
    input->angle = 7;
    input->ChangeViewAngle();
    EXPECT_EQ(input->angle, 7);
    EXPECT_FLOAT_EQ(cam->distance, 10);
}

TEST_F(BusTest, ViewAndLightsKeysPressTheButtons) {
    GameObject* lights = GameObject::Create("Lights", &bus->transform());
    input->FrontLightSwitch = lights;
    // A key tapped for one frame is one press; a key held down presses once.
    Input::TapKey(KeyCode::C);
    Frame();
    EXPECT_EQ(input->angle, 2);
    EXPECT_FLOAT_EQ(cam->distance, 2.2f);
    Input::SetKey(KeyCode::L, true);
    Frame();
    Frame();
    EXPECT_FALSE(lights->activeSelf());
    Input::SetKey(KeyCode::L, false);
    Frame();
    Input::TapKey(KeyCode::L);
    Frame();
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_EQ(input->angle, 2);
}

TEST_F(BusTest, PickUpOpensTheWayInOnlyAtRestAndOnce) {
    Volume("PickUp", {0, 0, 0});
    body->velocity = {0, 0, 1.5f};
    Run(1);
    EXPECT_FALSE(input->checkedIn);
    body->velocity = {0, 0, 1.0f};
    Frame();
    EXPECT_TRUE(input->checkedIn);
    EXPECT_EQ(door1->transform().localPosition(), Vector3(1, 0, 1));  // a pick-up moves no door
    body->velocity = Vector3::zero();
    Run(0.9);
    EXPECT_FALSE(main->isTrigger);
    Run(0.2);
    EXPECT_TRUE(main->isTrigger);
    EXPECT_FALSE(sideCollider->enabled());
}

TEST_F(BusTest, DropOffOpensTheDoorsAndLeavingClosesThem) {
    Volume("DropOff", {0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return input->checkedOut; }, 0.2));
    EXPECT_EQ(door1->transform().localPosition(), Vector3(-1.338f, 0.204f, 1));
    EXPECT_EQ(door2->transform().localPosition(), Vector3(-1.338f, 0.204f, 0));
    // Leave before the arrival's one-second switch: both run, the later one sets the colliders.
    Run(0.5);
    bus->transform().SetPosition({0, 0, 100});
    Run(0.2);
    EXPECT_EQ(door1->transform().localPosition(), Vector3(1, 0, 1));
    Run(0.5);
    EXPECT_TRUE(main->isTrigger);  // the arrival's switch
    Run(0.6);
    EXPECT_FALSE(main->isTrigger);  // then the departure's
    EXPECT_TRUE(sideCollider->enabled());
}

// The level set-up: per-level children of three parents, the vehicle moved and refuelled.
struct LoaderCase {
    int level;
    int chosen;  // child index switched on, -1 none
};
class LevelLoaderTest : public TransportScene, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LevelLoaderTest, PlacesTheLevel) {
    PlayerPrefs::SetInt("LevelNumber", GetParam().level);
    GameObject* parents[3];
    const char* names[3] = {"Starts", "Ends", "PickUps"};
    for (int p = 0; p < 3; ++p) {
        parents[p] = GameObject::Create(names[p]);
        for (int i = 0; i < 3; ++i) {
            GameObject* c = GameObject::Create(std::string(names[p]) + std::to_string(i),
                                               &parents[p]->transform());
            c->transform().SetPosition({float(10 * i), 0, float(p)});
        }
    }
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({-7, 1, -7});
    truck->transform().SetEulerAngles({0, 45, 0});
    auto* stats = truck->AddComponent<PlayerStats>();
    stats->FUEL = 20;
    GameObject* holder = GameObject::Create("Loader");
    holder->SetActive(false);
    auto* loader = holder->AddComponent<levelLoader>();
    loader->StartPoint = parents[0];
    loader->EndPoint = parents[1];
    loader->PickUpPoint = parents[2];
    loader->Playercharacter = truck;
    holder->SetActive(true);
    int chosen = GetParam().chosen;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(parents[p]->transform().GetChild(i)->gameObject().activeSelf(),
                      p != 1 && i == chosen)
                << names[p] << i;
    EXPECT_EQ(loader->IsLevelActive, chosen >= 0);
    Vector3 want = chosen >= 0 ? Vector3(float(10 * chosen), 0, 0) : Vector3(-7, 1, -7);
    EXPECT_EQ(truck->transform().position(), want);
    EXPECT_NEAR(truck->transform().eulerAngles().y, 45, 1e-3);
    EXPECT_EQ(stats->FUEL, chosen >= 0 ? 100 : 20);
}

TEST_F(TransportScene, LevelLoaderWithAShortParentSelectsNoMissingChild) {
    PlayerPrefs::SetInt("LevelNumber", 2);
    GameObject* starts = GameObject::Create("Starts");
    GameObject::Create("Start0", &starts->transform());
    GameObject* ends = GameObject::Create("Ends");
    GameObject* pickUps = GameObject::Create("PickUps");
    for (int i = 0; i < 3; ++i) {
        GameObject::Create("End" + std::to_string(i), &ends->transform());
        GameObject::Create("PickUp" + std::to_string(i), &pickUps->transform());
    }
    GameObject* holder = GameObject::Create("Loader");
    holder->SetActive(false);
    auto* loader = holder->AddComponent<levelLoader>();
    loader->StartPoint = starts;
    loader->EndPoint = ends;
    loader->PickUpPoint = pickUps;
    holder->SetActive(true);
    EXPECT_FALSE(loader->IsLevelActive);
    EXPECT_FALSE(Obj("Starts/Start0")->activeSelf());
    EXPECT_FALSE(Obj("PickUps/PickUp1")->activeSelf());
    EXPECT_GE(Count("log", "fewer children"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLoaderTest,
                         ::testing::Values(LoaderCase{1, 0}, LoaderCase{2, 1}, LoaderCase{3, 2},
                                           LoaderCase{4, -1}, LoaderCase{0, -1}));

}  // namespace
}  // namespace convoy::testing
