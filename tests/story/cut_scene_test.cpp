#include "story/cut_scene.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "story/camera_shots.h"
#include "story_scene.h"
#include "transport/test_soldier.h"

namespace convoy::testing {
namespace {

class CutSceneTest : public StoryScene {
  protected:
    // Starts the cut-scene as the level's entry does: the camera object switched on.
    void Play(int level) {
        Load("story.json", level);
        cam = Obj("CutCam");
        cut = cam->GetComponent<CutScene>();
        Obj("Main Camera")
            ->transform()
            .SetPositionAndRotation({1, 6, -25}, Quaternion::Euler(10, 5, 0));
        cam->SetActive(true);
        events.clear();
        start = Time::time();
    }
    void RunTo(double t) { Run(start + t - Time::time()); }
    int Fades() { return Count("tween", "Canvas/Fade"); }
    Vector3 At(const char* point) { return Obj(point)->transform().position(); }
    float Angle(const Quaternion& a, const char* point) {
        return Quaternion::Angle(a, Obj(point)->transform().rotation());
    }
    GameObject* cam = nullptr;
    CutScene* cut = nullptr;
    double start = 0;
};

TEST_F(CutSceneTest, TheBaseEntryShowsTheBaseAndGivesTheTruckBack) {
    Play(1);
    auto* body = Obj("Truck")->GetComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FreezeAll;  // held by the entry
    Obj("Canvas/HUD")->SetActive(false);
    Frame();
    // It starts where the driving camera was, and takes the picture over.
    EXPECT_LT(Vector3::Distance(cam->transform().position(), {1, 6, -25}), 1e-4f);
    EXPECT_FALSE(Obj("Main Camera")->activeSelf());
    EXPECT_EQ(Fades(), 1);

    RunTo(3.1);  // drifting toward P7; W3 walks toward P4
    EXPECT_TRUE(cut->StartLerp);
    EXPECT_LT(Vector3::Distance(cut->ToPos, At("Shots/P7")), 1e-4f);
    EXPECT_TRUE(Obj("Walkers/W3")->GetComponent<Animator>()->GetBool("Walk"));
    Vector3 toP4 = At("Shots/P4") - Obj("Walkers/W3")->transform().position();
    EXPECT_GT(Vector3::Dot(Obj("Walkers/W3")->transform().forward(), toP4.normalized()), 0.99f);

    RunTo(7.2);  // the cut to P5, easing toward P8
    EXPECT_EQ(Fades(), 4);
    Vector3 p5 = At("Shots/P5");
    EXPECT_LT(Vector3::Distance(cam->transform().position(), p5), 0.2f);
    EXPECT_GT(Vector3::Distance(cam->transform().position(), p5), 1e-4f);
    EXPECT_LT(Vector3::Distance(cut->ToPos, At("Shots/P8")), 1e-4f);

    RunTo(11.8);
    EXPECT_TRUE(cut->StartLerp);
    RunTo(12.3);  // the picture fades out
    EXPECT_FALSE(cut->StartLerp);
    EXPECT_EQ(Fades(), 5);
    EXPECT_TRUE(Obj("Walkers/W0")->GetComponent<testSoldier>()->Pause);
    RunTo(13.3);  // the walkers set off; watched from P1 with P2's rotation
    EXPECT_EQ(Fades(), 6);
    for (const char* w : {"Walkers/W0", "Walkers/W1", "Walkers/W2"})
        EXPECT_FALSE(Obj(w)->GetComponent<testSoldier>()->Pause) << w;
    EXPECT_LT(Vector3::Distance(cam->transform().position(), At("Shots/P1")), 1e-4f);
    EXPECT_LT(Angle(cam->transform().rotation(), "Shots/P2"), 0.01f);

    RunTo(17.3);  // gliding toward P2, turning toward P8's rotation
    EXPECT_LT(Vector3::Distance(cut->ToPos, At("Shots/P2")), 1e-4f);
    EXPECT_LT(Angle(cut->ToRot, "Shots/P8"), 0.01f);
    EXPECT_LT(Vector3::Distance(cam->transform().position(), At("Shots/P2")),
              Vector3::Distance(At("Shots/P1"), At("Shots/P2")));
    RunTo(17.9);
    EXPECT_LT(Vector3::Distance(cut->ToPos, At("Shots/P3")), 1e-4f);
    EXPECT_GT(Obj("Walkers/W0")->transform().position().z, 21.0f);  // on their way

    RunTo(22.3);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    RunTo(22.8);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_TRUE(Obj("Canvas/HUD")->activeSelf());
    EXPECT_TRUE(Obj("Main Camera")->activeSelf());
    EXPECT_EQ(Fades(), 6);
    EXPECT_FALSE(Obj("Canvas/Fade")->activeSelf());  // six toggles: the picture is clear
}

TEST_F(CutSceneTest, TheBreakOutOpensTheGateAndDrivesTheTruckOut) {
    Play(5);
    GameObject* door = Obj("Shots/Door5");
    GameObject* truck = Obj("Cine Truck");
    RunTo(1.1);
    EXPECT_EQ(Fades(), 2);
    EXPECT_LT(Vector3::Distance(cam->transform().position(), At("Shots/Break First")), 1e-4f);
    RunTo(2.1);  // gliding toward P2, turned at once to P2's rotation
    EXPECT_LT(Angle(cam->transform().rotation(), "Shots/P2"), 0.01f);
    EXPECT_TRUE(cut->StartLerp);
    EXPECT_FLOAT_EQ(cut->DeltaPos, 0.003f);
    RunTo(4.1);
    EXPECT_TRUE(cut->OpenDoor);
    // 1.5 to go at 0.01 a step: there at 7 s, and it stops only there.
    RunTo(6.9);
    EXPECT_TRUE(cut->OpenDoor);
    EXPECT_GT(Vector3::Distance(door->transform().position(), At("Shots/Door5 Open")), 0.0f);
    RunTo(7.2);
    EXPECT_FALSE(cut->OpenDoor);
    EXPECT_EQ(door->transform().position(), At("Shots/Door5 Open"));

    RunTo(8.1);  // the truck shot
    EXPECT_FALSE(cut->StartLerp);
    EXPECT_TRUE(cut->animateTruck);
    EXPECT_LT(Vector3::Distance(cam->transform().position(), At("Shots/Truck Shot")), 1e-4f);
    Vector3 toTruck = (truck->transform().position() - cam->transform().position()).normalized();
    EXPECT_GT(Vector3::Dot(cam->transform().forward(), toTruck), 0.999f);
    Vector3 from = truck->transform().position();
    RunTo(11.9);
    Vector3 road = At("Shots/Road Out");
    EXPECT_LT(Vector3::Distance(truck->transform().position(), road),
              Vector3::Distance(from, road));
    EXPECT_GT(Vector3::Dot(truck->transform().forward(),
                           (road - truck->transform().position()).normalized()),
              0.999f);
    EXPECT_TRUE(cut->ActiveBigRig);
    EXPECT_FALSE(Obj("Canvas/BigRigUi")->activeSelf());
    RunTo(12.1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_FALSE(truck->activeSelf());
    EXPECT_TRUE(Obj("Canvas/BigRigUi")->activeSelf());
}

TEST_F(CutSceneTest, OtherLevelsOnlyFadeOnce) {
    Play(3);
    Vector3 at = cam->transform().position();
    Run(25);
    EXPECT_EQ(Fades(), 1);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_TRUE(Obj("Main Camera")->activeSelf());
    EXPECT_EQ(cam->transform().position(), at);
}

TEST_F(CutSceneTest, CameraShotsPinAndGlide) {
    Load("shots.json");
    // Pinned: a half turn at (0.18, 0.65, 8.13) relative to the rig, however the rig moves.
    GameObject* rig = Obj("Rig");
    rig->transform().SetPosition({-5, 2, 7});
    Run(0.1);
    GameObject* pinned = Obj("Rig/Pinned");
    EXPECT_LT(Vector3::Distance(pinned->transform().localPosition(), CreateCameraAnim::kPosition),
              1e-5f);
    EXPECT_LT(Quaternion::Angle(pinned->transform().localRotation(), Quaternion::Euler(0, 180, 0)),
              0.01f);
    EXPECT_TRUE(pinned->GetComponent<CreateCameraAnim>()->display);

    // On its target from the start: "done" and the fade at the first step, the fade only once.
    EXPECT_EQ(Count("tween", "Canvas/Fade"), 1);
    EXPECT_TRUE(Get<IntroVideoCameraScript>("Arrived")->FirstAnim);
    EXPECT_GE(Count("log", "\"text\":\"done\""), 5);

    // From the origin it eases 2% of the way a step and arrives (within 1e-5) much later.
    GameObject* glider = Obj("Glider");
    glider->SetActive(true);
    Run(1);
    Vector3 target = IntroVideoCameraScript::kTarget;
    float left = Vector3::Distance(glider->transform().position(), target);
    EXPECT_NEAR(left / target.magnitude(), std::pow(0.98f, 50.0f), 0.02f);
    EXPECT_FALSE(glider->GetComponent<IntroVideoCameraScript>()->FirstAnim);
}

}  // namespace
}  // namespace convoy::testing
