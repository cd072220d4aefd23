#include "navigation/smooth_follow.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace convoy {

namespace {
constexpr float kLookTurn = 25.0f;  // degrees per second per unit of look input
constexpr float kLookDamping = 9.1f;
}  // namespace

void SmoothFollow::Update() {
    if (!cameraMove) return;
    Vector3 e = transform().eulerAngles();
    // Scaled by frame time: an axis value of 0.5 at sensitivity 1 over 0.02 s turns the camera
    // 0.25 degrees.
    e.y += Input::GetAxis("Mouse X") * rotateSensitivity * Time::deltaTime() * kLookTurn;
    transform().SetEulerAngles(e);
}

void SmoothFollow::LateUpdate() {
    Follow(Time::deltaTime());
}

void SmoothFollow::Follow(float dt) {
    Transform* t = target.get();
    if (!t) return;
    float wantedHeading = t->eulerAngles().y + angle;
    float wantedHeight = t->position().y + height;
    // With damping 3 and a 0.02 s frame, 6% of the gap is closed: 90 degrees off becomes 84.6.
    // Damping 0 leaves the heading as it is.
    float heading =
        Mathf::LerpAngle(transform().eulerAngles().y, wantedHeading, rotationDamping * dt);
    float currentHeight = Mathf::Lerp(transform().position().y, wantedHeight, heightDamping * dt);

    Quaternion turn = Quaternion::Euler(0, heading, 0);
    // Uses the eased heading, not the target's own, which makes the camera swing round. The turn
    // is pure yaw, so the offset is horizontal, and the eased height then replaces y.
    Vector3 pos = t->position() - turn * Vector3::forward() * distance;
    pos.y = currentHeight;
    transform().SetPosition(pos);
    transform().LookAt(t->position());
    // LookAt has to come first: it supplies the yaw read back here, while its pitch and roll are
    // replaced by viewAngle and 0.
    transform().SetLocalEulerAngles({viewAngle, transform().eulerAngles().y, 0});
}

// Both cases overwrite rotationDamping, so its earlier value holds only until the first call.
void SmoothFollow::SetCameraMove(bool camMove) {
    cameraMove = camMove;
    rotationDamping = camMove ? kLookDamping : 0.0f;
}

// Has to run before OnEnable, which reads the rest position from camTransform.
void CameraShake::Awake() {
    if (!camTransform) camTransform = &transform();
}

void CameraShake::OnEnable() {
    if (Transform* c = camTransform.get()) originalPos = c->localPosition();
}

void CameraShake::Update() {
    Transform* c = camTransform.get();
    if (!c) return;
    if (shakeDuration > 0) {
        Vector3 p;
        // Draws points in a cube until one falls inside the unit sphere, which spreads the jitter
        // evenly in all directions. A corner such as (0.9, 0.9, 0.9) has a squared length of 2.43
        // and is drawn again.
        do {
            p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                 Random::Range(-1.0f, 1.0f)};
        } while (p.sqrMagnitude() > 1.0f);
        // Offsets from the rest position, not the current one, so the jitter cannot add up to a
        // drift.
        c->SetLocalPosition(originalPos + p * shakeAmount);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        // Removes the small negative remainder of the last step. The rest position is written on
        // every idle frame, so other changes to this local position do not last while the
        // component runs.
        shakeDuration = 0;
        c->SetLocalPosition(originalPos);
    }
}

void miniCameraScript::LateUpdate() {
    Transform* t = MiniMapTarget.get();
    if (!t) return;
    Vector3 p = t->position();
    transform().SetPosition({p.x, transform().position().y, p.z});
}

CONVOY_COMPONENT(SmoothFollow) {
    t.field("target", &SmoothFollow::target, "what the camera follows (the vehicle)");
    t.field("distance", &SmoothFollow::distance, "horizontal distance behind the target, metres");
    t.field("height", &SmoothFollow::height, "height above the target, metres");
    t.field("heightDamping", &SmoothFollow::heightDamping,
            "speed of the height adjustment, per second");
    t.field("rotationDamping", &SmoothFollow::rotationDamping,
            "speed of the heading adjustment, per second");
    t.field("angle", &SmoothFollow::angle,
            "heading offset in degrees: 0 behind the target, 180 in front looking back");
    t.field("viewAngle", &SmoothFollow::viewAngle, "downward pitch in degrees");
    t.field("rotateSensitivity", &SmoothFollow::rotateSensitivity, "factor on the look input");
    t.field("cameraMove", &SmoothFollow::cameraMove,
            "the look input (\"Mouse X\") turns the camera");
    t.op("SetCameraMove", &SmoothFollow::SetCameraMove,
         "look input on or off (the heading follows the target, or stays)");
}

CONVOY_COMPONENT(CameraShake) {
    t.field("camTransform", &CameraShake::camTransform,
            "the camera point shaken; its own object when not set");
    t.field("shakeDuration", &CameraShake::shakeDuration, "seconds of shaking left");
    t.field("shakeAmount", &CameraShake::shakeAmount, "radius of the jitter, metres");
    t.field("decreaseFactor", &CameraShake::decreaseFactor, "how fast the duration runs out");
    t.field("originalPos", &CameraShake::originalPos, "local rest position, taken when enabled");
}

CONVOY_COMPONENT(miniCameraScript) {
    t.field("MiniMapTarget", &miniCameraScript::MiniMapTarget,
            "the point the minimap camera stays above");
}

}  // namespace convoy
