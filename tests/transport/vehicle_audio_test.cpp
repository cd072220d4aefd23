#include "transport/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/vehicle/vehicle.h"
#include "transport_scene.h"

namespace convoy::testing {
namespace {

// The truck of the game (its prefab) on a fixture road, driven through its own MobileInput.
class VehicleAudioTest : public TransportScene {
  protected:
    void SetUp() override {
        TransportScene::SetUp();
        engine.scenes().SetBuildTable({{0, "vehicle_sound.json", {"VehicleSound"}}});
        Load(0);
        truck = Obj("Big Rig");
        ASSERT_NE(truck, nullptr);
        audio = truck->GetComponent<VehicleAudio>();
        input = truck->GetComponent<VehicleRoot>()->GetInput();
        engineSound = Get<AudioSource>("Big Rig/Sounds/Engine");
        ASSERT_TRUE(audio && input && engineSound);
        Run(1);  // settled on its wheels
    }
    void Drive(float accelerator, float brake, double seconds) {
        input->accelerator = accelerator;
        input->brake = brake;
        Run(seconds);
    }
    GameObject* truck = nullptr;
    VehicleAudio* audio = nullptr;
    MobileInput* input = nullptr;
    AudioSource* engineSound = nullptr;
};

TEST_F(VehicleAudioTest, TheEngineFollowsTheRevsAndTheThrottleAndEveryGearChangeClunks) {
    auto* engine = truck->GetComponent<VehicleEngine>();
    ASSERT_TRUE(engineSound->isPlaying());
    EXPECT_TRUE(engineSound->loop);
    const float idlePitch = engineSound->pitch;
    EXPECT_NEAR(idlePitch, engine->minPitch, 0.01f);
    const float idleVolume = engineSound->volume;

    Drive(1, 0, 4);
    EXPECT_NEAR(engineSound->pitch, engine->targetPitch, 1.0f / 512);
    EXPECT_GT(engineSound->pitch, idlePitch + 0.2f);
    EXPECT_GT(engineSound->volume, idleVolume + 0.3f);
    EXPECT_GE(Played("Audio/GearShift"), 2);  // up from first through second into third

    Drive(0, 0, 0.1);
    EXPECT_LT(engineSound->volume, idleVolume + 0.3f);  // off the throttle it quietens at once
}

TEST_F(VehicleAudioTest, TyresSingOnTheRoadAndCrunchOffItLouderWithSpeed) {
    auto* road = Get<AudioSource>("Big Rig/Sounds/Road Tyres");
    auto* gravel = Get<AudioSource>("Big Rig/Sounds/Gravel Tyres");
    EXPECT_EQ(road->volume, 0);  // standing still
    Drive(1, 0, 3);
    EXPECT_GT(road->volume, 0.1f);
    EXPECT_EQ(gravel->volume, 0);
    const float roadAt3 = road->volume;
    Drive(1, 0, 1);
    EXPECT_GT(road->volume, roadAt3);
    // Off the road (the road is 8 m wide, centred on x = 0).
    truck->transform().SetPosition(truck->transform().position() + Vector3(15, 0, 0));
    Run(1.5);
    EXPECT_GT(gravel->volume, 0.1f);
    EXPECT_EQ(road->volume, 0);
}

TEST_F(VehicleAudioTest, HardBrakingAtSpeedSquealsAndComingToRestHisses) {
    Drive(1, 0, 4);
    EXPECT_EQ(Played("Audio/BrakeSqueal"), 0);
    Drive(0, 1, 0.2);
    EXPECT_EQ(Played("Audio/BrakeSqueal"), 1);
    EXPECT_EQ(Played("Audio/AirBrake"), 0);  // still rolling
    ASSERT_TRUE(RunUntil([&] { return truck->GetComponent<VehicleRoot>()->speed < 0.1f; }, 10));
    Run(0.1);
    EXPECT_EQ(Played("Audio/BrakeSqueal"), 1);  // once per push of the pedal
    EXPECT_EQ(Played("Audio/AirBrake"), 1);
}

TEST_F(VehicleAudioTest, TheHornSoundsWhileHeldAndFadesOutWhenLetGo) {
    auto* horn = Get<AudioSource>("Big Rig/Sounds/Horn");
    EXPECT_FALSE(horn->isPlaying());
    input->horn = 1;
    Run(0.2);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(horn->volume, 1);
    input->horn = 0;
    Frame();
    EXPECT_TRUE(horn->isPlaying());  // fading, not cut
    EXPECT_GT(horn->volume, 0);
    Run(0.2);
    EXPECT_FALSE(horn->isPlaying());
}

TEST_F(VehicleAudioTest, KnocksAreChosenByTheStrengthOfTheCollision) {
    struct Case {
        float speed;
        const char* clip;
        float volume;
    };
    for (const Case& c :
         {Case{1.0f, "", 0}, Case{1.5f, "Audio/ImpactLight", 0.5f},
          Case{2.75f, "Audio/ImpactLight", 0.75f}, Case{4.0f, "Audio/ImpactMedium", 0.5f},
          Case{30.0f, "Audio/ImpactHeavy", 1.0f}}) {
        float volume = 0;
        EXPECT_EQ(audio->ImpactClip(c.speed, &volume), c.clip) << c.speed;
        if (*c.clip) {
            EXPECT_NEAR(volume, c.volume, 1e-4) << c.speed;
        }
    }
    // Into the wall at the end of the road.
    input->accelerator = 1;
    ASSERT_TRUE(RunUntil(
        [&] { return Played("Audio/ImpactMedium") + Played("Audio/ImpactHeavy") > 0; }, 30));
}

TEST_F(VehicleAudioTest, LoopsPauseWithTheGameAndGoOnAfter) {
    Time::SetTimeScale(0);
    Frame();
    EXPECT_FALSE(engineSound->isPlaying());
    Time::SetTimeScale(1);
    Frame();
    EXPECT_TRUE(engineSound->isPlaying());
}

}  // namespace
}  // namespace convoy::testing
