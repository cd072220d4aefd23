#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../platform/core/core_test_support.h"
#include "effects/animals.h"
#include "effects/crow_control.h"
#include "effects/extras.h"
#include "effects/walkers.h"
#include "platform/anim/animator.h"
#include "platform/character_kit/character_controls.h"
#include "platform/character_kit/free_look_cam.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"

namespace convoy {
namespace {

constexpr double kStep = 0.02;

// tests/fixtures/effects/ambient.json.
class AmbientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/effects/ambient.json", &error))
            << error;
    }
    bool RunUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    static GameObject* Get(const char* path) { return GameObject::Find(path); }
    Engine engine;
};

TEST_F(AmbientTest, AWalkerPassesAStrayWaypointAndLoopsItsOwn) {
    auto* w = Get("Student")->GetComponent<ExtraStudentsWalking>();
    Run(kStep);
    EXPECT_EQ(w->currentTarget.get(), &Get("WP1")->transform());
    // WP3 lies on its way to WP1: passing it changes nothing.
    ASSERT_TRUE(RunUntil(10, [&] { return Get("Student")->transform().position().z > 6.0f; }));
    EXPECT_EQ(w->currentWaypoint, 0);
    EXPECT_EQ(w->currentTarget.get(), &Get("WP1")->transform());
    ASSERT_TRUE(RunUntil(10, [&] { return w->currentWaypoint == 1; }));
    EXPECT_EQ(w->currentTarget.get(), &Get("WP2")->transform());
    ASSERT_TRUE(RunUntil(10, [&] { return w->currentWaypoint == 0; }))
        << "after the last, the first";
    EXPECT_EQ(w->currentTarget.get(), &Get("WP1")->transform());
    EXPECT_TRUE(RunUntil(15, [&] {
        return std::hypot(Get("Student")->transform().position().x,
                          Get("Student")->transform().position().z - 10) < 1.0f;
    })) << "back at WP1";

    // With a single waypoint the walker keeps coming back to it.
    GameObject* solo = Get("Solo");
    auto* s = solo->GetComponent<ExtraStudentsWalking>();
    ASSERT_TRUE(RunUntil(10, [&] {
        return std::hypot(solo->transform().position().x + 20, solo->transform().position().z) <
               0.7f;
    }));
    EXPECT_EQ(s->currentWaypoint, 0);
    solo->transform().SetPosition({-20, 0, -8});
    EXPECT_TRUE(RunUntil(10, [&] {
        return std::hypot(solo->transform().position().x + 20, solo->transform().position().z) <
               0.7f;
    })) << "and back to it again";
}

TEST_F(AmbientTest, TheWalkStopsItsAnimationWhileThePlayerIsNearButNotItsLegs) {
    GameObject* student = Get("Student");
    auto* anim = student->GetComponent<Animator>();
    Run(1.0);
    GameObject* truck = Get("Big Rig");
    truck->transform().SetPosition(student->transform().position() + Vector3(0, 1, 0));
    Run(kStep * 2);
    EXPECT_FALSE(anim->GetBool("Walking"));
    const Vector3 at = student->transform().position();
    Run(0.5);
    EXPECT_GT(Vector3::Distance(at, student->transform().position()), 0.5f) << "still walking";
    truck->transform().SetPosition({0, 1.5f, -35});
    Run(kStep * 2);
    EXPECT_TRUE(anim->GetBool("Walking"));
}

TEST_F(AmbientTest, AWalkTriggerSendsExtrasNorthFacingItsPoint) {
    GameObject* pupil = Get("Pupil");
    Run(0.5);
    EXPECT_EQ(pupil->GetComponent<Rigidbody>()->velocity, Vector3(0, 0, 1));
    const Vector3 toward = (Get("WP2")->transform().position() - pupil->transform().position());
    EXPECT_GT(Vector3::Dot(pupil->transform().forward(), toward.normalized()), 0.99f);
    EXPECT_GT(pupil->transform().position().z, 0.3f);
}

TEST_F(AmbientTest, ExtrasPlayTheirStatesAndFlagsOnTime) {
    auto* worker = Get("Worker")->GetComponent<Animator>();
    auto* welder = Get("Welder")->GetComponent<Animator>();
    Run(kStep);
    EXPECT_EQ(worker->currentState(), "Walk");
    EXPECT_EQ(welder->currentState(), "Stand");
    EXPECT_TRUE(Get("Scared")->GetComponent<Animator>()->GetBool("isScared"));
    // Anim_Welding waits 3.0 s, Anim_Walk 4.5 s and then 9 s more.
    while (Time::time() < 2.95f) engine.Frame(kStep);
    EXPECT_EQ(welder->currentState(), "Stand");
    Run(0.1);
    EXPECT_EQ(welder->currentState(), "Weld");
    while (Time::time() < 4.45f) engine.Frame(kStep);
    EXPECT_FALSE(worker->GetBool("welding"));
    Run(0.1);
    EXPECT_TRUE(worker->GetBool("welding"));
    EXPECT_FALSE(worker->GetBool("death"));
    while (Time::time() < 13.45f) engine.Frame(kStep);
    EXPECT_FALSE(worker->GetBool("death"));
    Run(0.1);
    EXPECT_TRUE(worker->GetBool("death"));
}

TEST_F(AmbientTest, ExtrasScriptSetsItsFlagsAndSwitchesToExactlyOne) {
    auto* talker = Get("Talker")->GetComponent<ExtrasScript>();
    auto* anim = Get("Talker")->GetComponent<Animator>();
    Run(kStep);
    EXPECT_TRUE(anim->GetBool("Sitting"));
    EXPECT_TRUE(anim->GetBool("TalkingQuestion"));
    EXPECT_FALSE(anim->GetBool("Walking"));
    talker->SetAnimState("TalkingPointing");
    for (const char* flag :
         {"Walking", "Running", "TalkingExplaining", "TalkingQuestion", "Sitting", "Scolding"})
        EXPECT_FALSE(anim->GetBool(flag)) << flag;
    EXPECT_TRUE(anim->GetBool("TalkingPointing"));
    test::LogCapture log;
    talker->SetAnimState("Dancing");
    EXPECT_EQ(log.Count({"You entered a parameter name that doesnt exist"}), 1);
    EXPECT_FALSE(anim->GetBool("TalkingPointing")) << "every flag off";
}

TEST_F(AmbientTest, TheDogStopsAndBarksAndHidesItsMarker) {
    GameObject* dog = Get("Dog");
    auto* bark = dog->GetComponent<DogBarkScript>();
    Run(kStep);
    bark->StartBarking();
    EXPECT_TRUE(dog->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(dog->GetComponent<Animator>()->GetFloat("Forward"), 0.0f);
    EXPECT_TRUE(dog->GetComponent<Animator>()->IsTriggerSet("bark_d"));
    ASSERT_NE(Get("Dog/_NPC_"), nullptr);
    bark->HideMinimapSprite();
    EXPECT_EQ(Get("Dog/_NPC_"), nullptr) << "switched off";
}

TEST_F(AmbientTest, ControlAndTheCameraPassAlongTheChainOfAnimals) {
    GameObject *cat = Get("Cat"), *goat = Get("Goat");
    auto* rig = Get("FreeLookCameraRig")->GetComponent<FreeLookCam>();
    Run(kStep);
    EXPECT_TRUE(cat->GetComponent<MoveToNextAnimal>()->ChangeAnimal());
    EXPECT_EQ(rig->target.get(), &goat->transform());
    EXPECT_FALSE(cat->GetComponent<ThirdPersonCharacter>()->enabled());
    EXPECT_FALSE(cat->GetComponent<ThirdPersonUserControl>()->enabled());
    EXPECT_TRUE(goat->GetComponent<ThirdPersonCharacter>()->enabled());
    EXPECT_TRUE(goat->GetComponent<ThirdPersonUserControl>()->enabled());
    EXPECT_FALSE(goat->GetComponent<Rigidbody>()->isKinematic);
    // The goat is the last, with nothing to switch to: it only gives up its own control.
    EXPECT_FALSE(goat->GetComponent<MoveToNextAnimal>()->ChangeAnimal());
    EXPECT_FALSE(goat->GetComponent<ThirdPersonCharacter>()->enabled());
    EXPECT_FALSE(goat->GetComponent<ThirdPersonUserControl>()->enabled());
    EXPECT_EQ(rig->target.get(), &goat->transform()) << "the camera stays";
    EXPECT_FALSE(cat->GetComponent<ThirdPersonUserControl>()->enabled());
}

TEST_F(AmbientTest, TheCrowdGoesWhereThePlayerStartsAndStaysPutWhenNoZoneHasThePlayer) {
    auto* crow = Get("Crow")->GetComponent<CrowControl>();
    GameObject* crowd = crow->AICharacters.get();
    ASSERT_NE(crowd, nullptr);
    Run(0.1);
    EXPECT_FALSE(crowd->activeSelf()) << "switched off for its first half second";
    Run(0.5);
    EXPECT_TRUE(crowd->activeSelf());
    Run(0.5);
    EXPECT_FALSE(crow->enabled()) << "its second is over";
    EXPECT_EQ(crowd->transform().position(), Vector3(5, 0, -30)) << "no zone had the player";

    // Once the truck stands in the second zone, a CrowControl takes the crowd there.
    Get("Big Rig")->transform().SetPosition({-30, 1.5f, -20});
    Run(kStep * 2);
    crow->SetEnabled(true);
    Run(kStep * 2);
    EXPECT_EQ(crowd->transform().position(), Vector3(-30, 1, -20));
    EXPECT_EQ(Get("Crowd Spawn")->transform().position(), Vector3(-30, 1, -20));
}

}  // namespace
}  // namespace convoy
