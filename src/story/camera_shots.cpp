#include "story/camera_shots.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "story/story_ui.h"

namespace convoy {

Quaternion CreateCameraAnim::Pose() {
    // (0, -180, 0, 0) as given, normalised: a half turn about the vertical.
    return Quaternion{0, -180, 0, 0}.normalized();
}

void CreateCameraAnim::OnEnable() {
    display = true;
}

void CreateCameraAnim::OnDisable() {
    display = false;
}

void CreateCameraAnim::Start() {
    transform().SetRotation(Pose());
    transform().SetPosition(kPosition);
}

void CreateCameraAnim::FixedUpdate() {
    transform().SetLocalRotation(Pose());
    transform().SetLocalPosition(kPosition);
}

void IntroVideoCameraScript::FixedUpdate() {
    Transform& t = transform();
    t.SetPosition(Vector3::Lerp(t.position(), kTarget, Mathf::Clamp01(Time::deltaTime())));
    if ((t.position() - kTarget).sqrMagnitude() >= 1e-10f) return;
    Debug::Log("done");
    if (FirstAnim) return;
    story::TogglePanel(FadeInFadeOut.get(), "IntroVideoCameraScript");
    FirstAnim = true;
}

CONVOY_COMPONENT(CreateCameraAnim) {
    t.field("display", &CreateCameraAnim::display, "true while enabled");
    t.field("CameraPos", &CreateCameraAnim::CameraPos, "kept for the scene; unused");
}

CONVOY_COMPONENT(IntroVideoCameraScript) {
    t.field("FirstAnim", &IntroVideoCameraScript::FirstAnim, "the fade has been started");
    t.field("SecondAnim", &IntroVideoCameraScript::SecondAnim, "kept for the scene; unused");
    t.field("ThirdAnim", &IntroVideoCameraScript::ThirdAnim, "kept for the scene; unused");
    t.field("FadeInFadeOut", &IntroVideoCameraScript::FadeInFadeOut,
            "the fade image (UITween), toggled on arrival");
}

}  // namespace convoy
