#include "transport/bus_input.h"

#include <cmath>
#include <ostream>

#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "transport/level_loader.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

// What a press of the View button sets: how the driving camera follows and where the way-finding
// arrow sits on the bus and how big it is.
struct ViewSettings {
    float distance = 0, height = 0, viewAngle = 0;
    Vector3 arrowAt, arrowScale;
    bool operator==(const ViewSettings&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ViewSettings& v) {
    return out << "distance " << v.distance << ", height " << v.height << ", view angle "
               << v.viewAngle << ", arrow at (" << v.arrowAt.x << ", " << v.arrowAt.y << ", "
               << v.arrowAt.z << ") scaled " << v.arrowScale.x;
}

// The picture a view gives once the driving camera has settled on the standing bus.
struct Shot {
    float behind = 0;  // metres behind the bus's centre, along its heading
    float above = 0;   // metres above it
    float pitch = 0;   // degrees the camera looks down
    bool insideBus = false;
    Vector3 bus, arrow;   // viewport points: x and y 0..1 on screen, z the distance ahead
    float arrowSize = 0;  // the arrow's scale over its distance from the camera: how big it looks
    ViewSettings settings;
};

bool OnScreen(const Vector3& viewport) {
    return viewport.z > 0 && viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1;
}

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
        cam->target = &bus->transform();
        lens = cam->gameObject().AddComponent<Camera>();
        bus->SetActive(true);
        Frame();
    }
    ViewSettings Settings() const {
        return {cam->distance, cam->height, cam->viewAngle, arrow->transform().localPosition(),
                arrow->transform().localScale()};
    }
    // Presses the View button and lets the camera settle behind the bus.
    Shot Press() {
        input->ChangeViewAngle();
        Run(6);
        const Transform& c = cam->transform();
        const Vector3 from = c.position() - bus->transform().position();
        const Vector3 half = main->size * 0.5f;
        Shot s;
        s.behind = -Vector3::Dot(from, bus->transform().forward());
        s.above = from.y;
        s.pitch = c.eulerAngles().x;
        s.insideBus =
            std::abs(from.x) < half.x && std::abs(from.y) < half.y && std::abs(from.z) < half.z;
        s.bus = lens->WorldToViewportPoint(bus->transform().position());
        s.arrow = lens->WorldToViewportPoint(arrow->transform().position());
        s.arrowSize = arrow->transform().localScale().x /
                      Vector3::Distance(c.position(), arrow->transform().position());
        s.settings = Settings();
        return s;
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
    Camera* lens;
    GameObject *bus, *door1, *door2, *arrow;
    Rigidbody* body;
    BoxCollider *main, *sideCollider;
    BusInput* input;
};

TEST_F(BusTest, ViewButtonCyclesThreePresets) {
    EXPECT_EQ(input->Arrow.get(), &arrow->transform());
    const Shot cab = Press(), high = Press(), chase = Press(), again = Press();
    const Vector3 half = main->size * 0.5f;
    // The first press puts the camera in the driver's place, inside the bus; the other two
    // views look at it from outside, from behind and over its roof, with the bus in the picture.
    EXPECT_TRUE(cab.insideBus);
    for (const Shot* outside : {&high, &chase}) {
        EXPECT_FALSE(outside->insideBus);
        EXPECT_GT(outside->behind, half.z);
        EXPECT_GT(outside->above, half.y);
        EXPECT_TRUE(OnScreen(outside->bus));
    }
    // The high view is farther back and higher up and looks down more steeply than the chase
    // view; the driver's place is nearer and lower than either and looks down least.
    EXPECT_GT(high.behind, chase.behind);
    EXPECT_GT(high.above, chase.above);
    EXPECT_GT(high.pitch, chase.pitch);
    EXPECT_LT(cab.behind, chase.behind);
    EXPECT_LT(cab.above, chase.above);
    EXPECT_LT(cab.pitch, chase.pitch);
    // The arrow is in sight in every view; in front of the driver it is drawn small, so that it
    // does not cover the road.
    for (const Shot* s : {&cab, &high, &chase}) EXPECT_TRUE(OnScreen(s->arrow));
    EXPECT_LT(cab.arrowSize, chase.arrowSize);
    EXPECT_LT(cab.arrowSize, high.arrowSize);
    // Three views in turn: the fourth press is the first one again.
    EXPECT_NE(cab.settings, high.settings);
    EXPECT_NE(high.settings, chase.settings);
    EXPECT_NE(chase.settings, cab.settings);
    EXPECT_EQ(again.settings, cab.settings);
    EXPECT_NEAR(again.behind, cab.behind, 1e-3);
    EXPECT_NEAR(again.above, cab.above, 1e-3);
    EXPECT_NEAR(again.pitch, cab.pitch, 1e-3);
    EXPECT_NEAR(again.arrowSize, cab.arrowSize, 1e-5);
    // Out of the cycle, a press changes nothing.
    const ViewSettings before = Settings();
    input->angle = 7;
    input->ChangeViewAngle();
    EXPECT_EQ(input->angle, 7);
    EXPECT_EQ(Settings(), before);
}

TEST_F(BusTest, ViewAndLightsKeysPressTheButtons) {
    GameObject* lights = GameObject::Create("Lights", &bus->transform());
    input->FrontLightSwitch = lights;
    // A key tapped for one frame is one press; a key held down presses once.
    const int next = input->angle;
    const ViewSettings before = Settings();
    Input::TapKey(KeyCode::C);
    Frame();
    const ViewSettings tapped = Settings();
    EXPECT_NE(tapped, before);
    Input::SetKey(KeyCode::L, true);
    Frame();
    Frame();
    EXPECT_FALSE(lights->activeSelf());
    Input::SetKey(KeyCode::L, false);
    Frame();
    Input::TapKey(KeyCode::L);
    Frame();
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_EQ(Settings(), tapped);  // the lights keys leave the view alone
    // The tap was one press: the button pressed once from where the tap started gives its view.
    input->angle = next;
    input->ChangeViewAngle();
    EXPECT_EQ(Settings(), tapped);
}

TEST_F(BusTest, PickUpOpensTheWayInOnlyAtRestAndOnce) {
    Volume("PickUp", {0, 0, 0});
    // One second at 1.5 moves the bus 1.5 units, still deep inside the volume, so speed alone
    // keeps it from checking in.
    body->velocity = {0, 0, 1.5f};
    Run(1);
    EXPECT_FALSE(input->checkedIn);
    body->velocity = {0, 0, 1.0f};
    Frame();
    EXPECT_TRUE(input->checkedIn);
    EXPECT_EQ(door1->transform().localPosition(), Vector3(1, 0, 1));  // a pick-up moves no door
    body->velocity = Vector3::zero();
    // Reading at 0.9 s and again at 1.1 s after check-in brackets the one-second delay before the
    // colliders switch.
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
    // Counted from check-in: leaving at 0.5 s, doors back by 0.7 s, the arrival's switch seen at
    // 1.2 s and the departure's at 1.8 s. Position 100 is far beyond the 14 units of overlap.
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
            // x carries the child index and z the parent, so the truck's final position names its
            // source: Starts1 is (10, 0, 0), Ends1 is (10, 0, 1).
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
    // Children of Ends stay off even at the chosen index. For level 2 that leaves Starts1 and
    // PickUps1 on and the other seven off.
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

// Level 2 needs child index 1, but Starts has a single child. One short parent refuses the whole
// level: PickUp1 exists and still goes off, and Start0 isn't used as a substitute.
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

// Levels 1 to 3 take child index level - 1; 4 and 0 lie just outside and must change neither
// position nor fuel.
INSTANTIATE_TEST_SUITE_P(Levels, LevelLoaderTest,
                         ::testing::Values(LoaderCase{1, 0}, LoaderCase{2, 1}, LoaderCase{3, 2},
                                           LoaderCase{4, -1}, LoaderCase{0, -1}));

}  // namespace
}  // namespace convoy::testing
