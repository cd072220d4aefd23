#include "navigation/point_of_interest.h"

#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

namespace {
constexpr float kCheckInSpeed = 1.0f;
}

void ToggleBriefing(GameObject* panel, const char* owner) {
    if (!panel) {
        Debug::LogWarning(std::string(owner) + ": LevelBriefImage not set");
        return;
    }
    if (auto* tween = panel->GetComponent<UITween>())
        tween->Toggle();
    else
        panel->SetActive(!panel->activeSelf());
}

void PointOfInterest::Start() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (GameObject* player = PlayerCharacter.get())
        rb = player->GetComponent<Rigidbody>();
    else
        Debug::LogWarning("PointOfInterest: PlayerCharacter not set on \"" + gameObject().Path() +
                          "\"");
}

void PointOfInterest::OnTriggerStay(Collider& other) {
    if (checkedIn || !other.CompareTag("Player")) return;
    Rigidbody* body = rb.get();
    if (!body || body->velocity.magnitude() > kCheckInSpeed) return;

    body->constraints = RigidbodyConstraints::FreezeAll;
    for (const Ref<Collider>& c : PlayerColliders)
        if (c)
            if (Collider* first = c->gameObject().GetComponentInChildren<Collider>(true))
                first->SetEnabled(false);
    body->isKinematic = true;
    body->velocity = Vector3::zero();
    checkedIn = true;
    Debug::Log("PointOfInterest: the vehicle is held at \"" + gameObject().Path() + "\"");
    ToggleBriefing(LevelBriefImage.get(), "PointOfInterest");
    if (GameObject* panel = CompleteObjectivePanel.get()) panel->SetActive(true);
}

void PointOfInterestManger::OnOk() {
    ToggleBriefing(LevelBriefImage.get(), "PointOfInterestManger");
}

CONVOY_COMPONENT(PointOfInterest) {
    t.field("LevelNumber", &PointOfInterest::LevelNumber, "\"LevelNumber\", read when it starts");
    t.field("rb", &PointOfInterest::rb,
            "the vehicle's rigid body, taken from PlayerCharacter when it starts");
    t.field("checkedIn", &PointOfInterest::checkedIn, "the vehicle has been held here (once)");
    t.field("PlayerColliders", &PointOfInterest::PlayerColliders,
            "the vehicle's colliders, switched off at check-in");
    t.field("PlayerCharacter", &PointOfInterest::PlayerCharacter, "the player's vehicle root");
    t.field("LevelBriefImage", &PointOfInterest::LevelBriefImage,
            "the briefing image, opened at check-in (UITween)");
    t.field("CompleteObjectivePanel", &PointOfInterest::CompleteObjectivePanel,
            "shown at check-in");
}

CONVOY_COMPONENT(PointOfInterestManger) {
    t.field("LevelBriefImage", &PointOfInterestManger::LevelBriefImage,
            "the briefing image its OK button closes (UITween)");
    t.op("OnOk", &PointOfInterestManger::OnOk, "closes the briefing image (its OK button)");
}

}  // namespace convoy
