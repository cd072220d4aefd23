#include "traffic/roaming.h"

#include "career/advance_ai_character.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

CONVOY_COMPONENT(PresenseAlert) {
    t.field("AI_Characters", &PresenseAlert::AI_Characters,
            "templates of the roaming people, picked at random");
    t.field("AI_Character_parent", &PresenseAlert::AI_Character_parent,
            "the object the people made go under");
    t.field("bam", &PresenseAlert::bam, "the last person made");
}

CONVOY_COMPONENT(MovePoint) {
    t.field("NextPoint", &MovePoint::NextPoint, "the point on along the path");
    t.field("PreviousPoint", &MovePoint::PreviousPoint, "the point back along the path");
}

void PresenseAlert::OnTriggerEnter(Collider& other) {
    GameObject& node = other.gameObject();
    if (!node.CompareTag("AiCharacterPathNode")) return;
    if (AI_Characters.empty()) {
        Debug::Log("PresenseAlert on " + gameObject().Path() + ": no AI_Characters");
        return;
    }
    const GameObject* tmpl =
        AI_Characters[size_t(Random::Range(0, int(AI_Characters.size())))].get();
    if (!tmpl) return;
    Transform* parent = AI_Character_parent ? &AI_Character_parent->transform() : nullptr;
    GameObject* person =
        Instantiate(tmpl, node.transform().position(), Quaternion::identity(), parent);
    bam = person;
    if (auto* walker = person->GetComponent<AdvanceAICharacter>()) {
        walker->DestroyIfPlayerAway = true;
        walker->NextPoint = &node.transform();
        walker->HasReached = false;
    }
}

void MovePoint::OnTriggerEnter(Collider& other) {
    if (other.isTrigger) return;
    GameObject& person = other.gameObject();
    if (person.tag.find("AICharacter") == std::string::npos) return;
    Transform* to = Random::Range(0, 2) == 1 ? NextPoint.get() : PreviousPoint.get();
    if (!to) return;
    if (auto* walker = person.GetComponent<AdvanceAICharacter>()) walker->NextPoint = to;
    Vector3 at = to->position();
    at.y = person.transform().position().y;
    if ((at - person.transform().position()).sqrMagnitude() > 1e-6f) person.transform().LookAt(at);
}

}  // namespace convoy
