#include "navigation/player_stats.h"

#include "../transport/transport_scene.h"
#include "navigation/speedo_meter.h"
#include "platform/core/scene_file.h"
#include "platform/physics/physics.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vehicle/vehicle.h"

namespace convoy::testing {
namespace {

// Chooses which transmission Make adds to the vehicle. None adds neither, so PlayerStats has to
// manage without one.
enum class Box { Gearbox, Continuous, None };

// A vehicle root held still in the air (no wheels: the read-outs come from the values the test
// sets), with its HUD texts, bars, lamps and panels. PlayerStats comes first on the object, so
// a physics step shows exactly what the test set before it.
class PlayerStatsTest : public TransportScene {
  protected:
    void Make(Box box, bool autoShiftOn = false, float maximumBoost = 0) {
        std::string err;
        Instantiate(Prefabs::Get("AdsManager", &err));
        ASSERT_TRUE(err.empty()) << err;
        GameObject::Create("Canvas")->AddComponent<MobileInput>();
        auto text = [](const char* n) { return GameObject::Create(n)->AddComponent<Text>(); };
        auto slider = [](const char* n) { return GameObject::Create(n)->AddComponent<Slider>(); };
        speed = text("Speed");
        gear = text("Gear");
        gear->text = "Gear";
        score = text("Score");
        fail = GameObject::Create("Fail");
        fail->SetActive(false);
        reason = text("Reason");
        rpm = slider("Rpm");
        boostBar = slider("Boost");
        boostBar->value = 0.25f;
        health = slider("Health");
        fuel = slider("Fuel");
        hud = GameObject::Create("HUD");
        pause = GameObject::Create("Pause");
        objective = GameObject::Create("Objective");
        objective->SetActive(false);
        toggle = GameObject::Create("AutoShift")->AddComponent<Toggle>();
        toggle->isOn = autoShiftOn;

        vehicle = GameObject::Create("Big Rig");
        vehicle->SetActive(false);
        vehicle->tag = "Player";
        stats = vehicle->AddComponent<PlayerStats>();
        rb = vehicle->AddComponent<Rigidbody>();
        rb->useGravity = false;
        root = vehicle->AddComponent<VehicleRoot>();
        engineC = vehicle->AddComponent<VehicleEngine>();
        engineC->maximumBoost = maximumBoost;
        if (box == Box::Gearbox) gearboxC = vehicle->AddComponent<GearboxTransmission>();
        if (box == Box::Continuous) cvt = vehicle->AddComponent<ContinuousTransmission>();
        brake = GameObject::Create("BrakeLight", &vehicle->transform());
        reverse = GameObject::Create("ReverseLight", &vehicle->transform());
        stats->SpeedText = speed;
        stats->GearText = gear;
        stats->ScoreText = score;
        stats->ObjectiveFailText = reason;
        stats->RpmSlider = rpm;
        stats->BoostSlider = boostBar;
        stats->HealthSlider = health;
        stats->FuelSlider = fuel;
        stats->FailFamily = fail;
        stats->HUD = hud;
        stats->PauseBtn = pause;
        stats->BrakeLight = brake;
        stats->ReverseLight = reverse;
        stats->CurrentObjectiveFamily = objective;
        stats->autoShiftToggle = toggle;
        vehicle->SetActive(true);
        Frame();
    }
    // Sets the vehicle's state just before PlayerStats reads it.
    void Show(float mps, float brakeIn = 0, bool reversing = false) {
        root->speed = mps;
        root->brakeInput = brakeIn;
        root->reversing = reversing;
        stats->FixedUpdate();
    }

    Text *speed, *gear, *score, *reason;
    Slider *rpm, *boostBar, *health, *fuel;
    Toggle* toggle;
    GameObject *fail, *hud, *pause, *objective, *vehicle, *brake, *reverse;
    PlayerStats* stats;
    Rigidbody* rb;
    VehicleRoot* root;
    VehicleEngine* engineC;
    // Null unless Make was asked for that kind of transmission, so a test may use only the one it
    // chose.
    GearboxTransmission* gearboxC = nullptr;
    ContinuousTransmission* cvt = nullptr;
};

TEST_F(PlayerStatsTest, StartsFullAndReadsItsVehicle) {
    Make(Box::Gearbox);
    EXPECT_EQ(stats->FUEL, 100);
    EXPECT_EQ(stats->HEALTH, 100);
    EXPECT_EQ(stats->SCORE, 1000);
    EXPECT_EQ(stats->TotalPassangers, 0);
    EXPECT_EQ(health->maxValue, 100);
    EXPECT_EQ(fuel->value, 100);
    EXPECT_EQ(stats->vp.get(), root);
    EXPECT_EQ(stats->gearbox.get(), gearboxC);
    EXPECT_EQ(score->text, "1000");
}

TEST_F(PlayerStatsTest, TheBoostBarShowsOnlyForAnEngineWithBoost) {
    Make(Box::Gearbox);  // the engine's maximum boost is 0: nothing ever fills the bar
    EXPECT_FALSE(boostBar->gameObject().activeSelf());
    Engine second;
    Make(Box::Gearbox, false, 4);
    EXPECT_TRUE(boostBar->gameObject().activeSelf());
}

TEST_F(PlayerStatsTest, SpeedAndGearReadouts) {
    Make(Box::Gearbox);
    // Gear numbers are shifted on the display: 0 is reverse, 1 is neutral, and from 2 on the label
    // shows the number less one, so 6 reads as 5.
    struct {
        int gear;
        const char* text;
    } gears[] = {{0, "Gear: R"}, {1, "Gear: N"}, {2, "Gear: 1"}, {6, "Gear: 5"}};
    for (auto& g : gears) {
        gearboxC->gear = g.gear;
        Show(10);
        EXPECT_EQ(gear->text, g.text);
    }
    // Metres per second times about 2.237, rounded to the nearest whole number. 10 gives 22.4 and
    // shows 22. The pair 0.2235 and 0.2236 lies on either side of half a mile per hour, so one
    // shows 0 and the other 1.
    struct {
        float mps;
        const char* text;
    } speeds[] = {
        {10, "22 MPH"}, {0, "0 MPH"}, {0.2235f, "0 MPH"}, {0.2236f, "1 MPH"}, {26.8224f, "60 MPH"}};
    for (auto& s : speeds) {
        Show(s.mps);
        EXPECT_EQ(speed->text, s.text) << s.mps;
    }
}

TEST_F(PlayerStatsTest, RatioReadoutAndNoTransmission) {
    Make(Box::Continuous);
    cvt->ratio = 1.5f;
    Show(3);
    // The ratio is shown with two decimals even when the last is zero.
    EXPECT_EQ(gear->text, "Ratio: 1.50");
}

TEST_F(PlayerStatsTest, WithoutATransmissionTheGearLabelKeepsItsText) {
    Make(Box::None);
    Show(3);
    EXPECT_EQ(gear->text, "Gear");
    // The speed is still updated without a transmission: 3 m/s is about 6.7 and rounds to 7.
    EXPECT_EQ(speed->text, "7 MPH");
}

TEST_F(PlayerStatsTest, BarsAndLamps) {
    Make(Box::Gearbox);
    engineC->minPitch = 0.5f;
    engineC->maxPitch = 1.5f;
    engineC->targetPitch = 0.8f;
    engineC->maximumBoost = 0;
    Show(0, 1);
    // With pitch limits of 0.5 and 1.5 the bar is expected at 0.8, not at 0.3, which would be the
    // share of the range covered.
    EXPECT_FLOAT_EQ(rpm->value, 0.8f);
    EXPECT_FLOAT_EQ(boostBar->value, 0.25f);  // no boost: the bar is left alone
    EXPECT_TRUE(brake->activeSelf());
    // A half-pressed brake neither lights nor clears the lamp. The value 0.4 is tried once with
    // the lamp on and once with it off, since either alone would also pass with a single
    // threshold.
    Show(0, 0.4f);
    EXPECT_TRUE(brake->activeSelf());  // in between: as it was
    Show(0, 0);
    EXPECT_FALSE(brake->activeSelf());
    Show(0, 0.4f);
    EXPECT_FALSE(brake->activeSelf());
    Show(0, 0, true);
    EXPECT_TRUE(reverse->activeSelf());
    Show(0, 0, false);
    EXPECT_FALSE(reverse->activeSelf());
    engineC->minPitch = engineC->maxPitch = 1.0f;  // no pitch range: the engine bar stays
    Show(0);
    EXPECT_FLOAT_EQ(rpm->value, 0.8f);
    // The bar shows boost over maximum. 1 of 4 is 0.25, the same as the starting value, so the
    // second case, 3 of 4, is the one that proves the bar is written.
    engineC->maximumBoost = 4;
    engineC->boost = 1;
    Show(0);
    EXPECT_FLOAT_EQ(boostBar->value, 0.25f);
    engineC->boost = 3;
    Show(0);
    EXPECT_FLOAT_EQ(boostBar->value, 0.75f);
}

TEST_F(PlayerStatsTest, ObjectivePanelHoldsTheVehicleOnlyWhileShown) {
    Make(Box::Gearbox);
    objective->SetActive(true);
    Frame();
    EXPECT_TRUE(rb->isKinematic);
    rb->isKinematic = false;  // a stop releasing it meanwhile
    // The hold is renewed on each frame while the panel shows, so a release from elsewhere lasts
    // no longer than the next frame.
    Frame();
    EXPECT_TRUE(rb->isKinematic);
    objective->SetActive(false);
    Frame();
    EXPECT_FALSE(rb->isKinematic);
    // A hold placed by someone else (a stop at its drop-off) is not lifted here.
    rb->isKinematic = true;
    // PlayerStats lifts the hold once, when the panel goes away. If it did so on every frame
    // without a panel, this later hold would be gone after the first of these frames.
    Run(0.2);
    EXPECT_TRUE(rb->isKinematic);
}

// One row: the transmission, the toggle's position, and whether the brake is then expected to act
// as reverse.
struct ShiftCase {
    Box box;
    bool autoShift;
    bool brakeReverses;
};
class PlayerStatsShiftTest : public PlayerStatsTest,
                             public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(PlayerStatsShiftTest, AutoShiftSetsBrakeActsAsReverse) {
    // The vehicle's own default is on: start it off to see what PlayerStats leaves.
    const ShiftCase& c = GetParam();
    Make(c.box, c.autoShift);
    EXPECT_EQ(root->brakeActsAsReverse, c.brakeReverses);
    EXPECT_EQ(stats->autoShift, c.autoShift);
    if (auto* t = vehicle->GetComponent<VehicleTransmission>()) {
        EXPECT_EQ(t->automaticShift, c.autoShift);
    }
}

// Only a gearbox with automatic shift off takes reverse away from the brake. With a continuous
// transmission or none, it stays on whatever the toggle says.
INSTANTIATE_TEST_SUITE_P(Transmissions, PlayerStatsShiftTest,
                         ::testing::Values(ShiftCase{Box::Gearbox, true, true},
                                           ShiftCase{Box::Gearbox, false, false},
                                           ShiftCase{Box::Continuous, true, true},
                                           ShiftCase{Box::Continuous, false, true},
                                           ShiftCase{Box::None, false, true}));

TEST_F(PlayerStatsTest, OutOfFuelFreezesTheGame) {
    Make(Box::Gearbox);
    stats->FUEL = 0;
    Frame();
    EXPECT_TRUE(fail->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(reason->text, "Vehicle out of fuel");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Compares all ad events with those that mention Default, so any ad for another placement
    // would make the two counts differ.
    EXPECT_EQ(Count("ads"), Count("ads", "Default"));  // no placement ad for running dry
}

TEST_F(PlayerStatsTest, KilledSlowsTheSceneBehindTheFailurePanel) {
    Make(Box::Gearbox);
    // The effects are checked without running a frame, so Killed must apply them itself.
    stats->Killed();
    EXPECT_TRUE(fail->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(reason->text, "You killed a person");
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnFailure\""), 1);
    // Fuel is untouched, so the slowed scene here comes from Killed and not from the out-of-fuel
    // check, which would stop time completely.
    EXPECT_EQ(stats->FUEL, 100);
}

TEST(SpeedoMeter, NeedleAngles) {
    Engine engine;
    GameObject* go = GameObject::Create("Needle");
    auto* m = go->AddComponent<SpeedoMeter>();
    engine.Frame(0.02);
    // The needle turns evenly from 96.6 degrees at the bottom to -95.9 at the top, so half way is
    // (96.6 - 95.9) / 2 = 0.35. Speeds outside the range stop at its ends.
    struct {
        float speed, angle;
    } cases[] = {{-5, 96.6f}, {0, 96.6f}, {50, 0.35f}, {100, -95.9f}, {140, -95.9f}};
    for (auto& c : cases) {
        m->ShowSpeed(c.speed, 0, 100);
        EXPECT_NEAR(m->ang, c.angle, 1e-4) << c.speed;
        Quaternion want = Quaternion::Euler(0, 0, c.angle);
        EXPECT_LT(Quaternion::Angle(go->transform().rotation(), want), 1e-2) << c.speed;
    }
    // With equal limits the share of the range would be a division by zero, so this case needs its
    // own answer.
    m->ShowSpeed(10, 5, 5);  // an empty range reads as the bottom
    EXPECT_NEAR(m->ang, 96.6f, 1e-4);
}

TEST(SpeedoMeter, FollowsItsVehicleEveryFrame) {
    Engine engine;
    GameObject* car = GameObject::Create("Car");
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* m = GameObject::Create("Needle")->AddComponent<SpeedoMeter>();
    m->vehicle = car;
    m->maxSpeed = 40;
    engine.Frame(0.02);
    rb->velocity = {0, 0, 20};
    engine.Frame(0.02);
    engine.Frame(0.02);
    // 20 of 40 is half the range, which gives the same middle angle as in the table above. The
    // wider tolerance leaves room for small changes in the body's speed.
    EXPECT_NEAR(m->ang, 0.35f, 0.05f);
}

}  // namespace
}  // namespace convoy::testing
