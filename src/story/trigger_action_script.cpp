#include "story/trigger_action_script.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "story/auto_type.h"

namespace convoy {

namespace {
bool TagIn(const std::vector<std::string>& tags, const Collider& other) {
    return std::find(tags.begin(), tags.end(), other.gameObject().tag) != tags.end();
}

GameObject* ChildOf(const ObjectRef& panel, const char* name) {
    GameObject* p = panel.get();
    Transform* child = p ? p->transform().Find(name) : nullptr;
    return child ? &child->gameObject() : nullptr;
}
}  // namespace

// ---- TriggerActionScript -------------------------------------------------------------------

bool TriggerActionScript::IsActivator(const Collider& other) const {
    return TagIn(activatorTags, other);
}

void TriggerActionScript::Apply(const std::vector<ObjectRef>& objects,
                                const std::vector<Action>& actions, size_t k, const char* list) {
    GameObject* target = objects[k].get();
    if (!target) return;
    if (k >= actions.size()) {
        Debug::LogWarning("TriggerActionScript on \"" + gameObject().Path() + "\": no " + list +
                          " action for object " + std::to_string(k));
        return;
    }
    target->SetActive(actions[k] == Action::Enable);
}

void TriggerActionScript::OnTriggerEnter(Collider& other) {
    if (!IsActivator(other)) return;
    for (size_t k = 0; k < triggerEnterActionObjects.size(); ++k) {
        GameObject* target = triggerEnterActionObjects[k].get();
        if (!target) continue;
        if (UITween* tween = target->GetComponent<UITween>()) {
            tween->Toggle();
            Debug::Log(other.gameObject().name);
        } else {
            Apply(triggerEnterActionObjects, trtriggerEnterActionList, k, "entry");
        }
    }
    if (disableOnTriggerEnter) gameObject().SetActive(false);
}

void TriggerActionScript::OnTriggerExit(Collider& other) {
    if (!IsActivator(other)) return;
    for (size_t k = 0; k < triggerExitActionObjects.size(); ++k)
        Apply(triggerExitActionObjects, trtriggerExitActionList, k, "exit");
    if (disableOnTriggerExit) gameObject().SetActive(false);
}

void TriggerActionScript::UpdatePointText() {
    if (text_Index >= int(PointText.size()) - 1) return;
    ++text_Index;
    if (GameObject* label = ChildOf(PointUI, "PointText")) {
        if (Text* text = label->GetComponent<Text>()) text->SetText(PointText[size_t(text_Index)]);
    } else {
        Debug::LogWarning("TriggerActionScript: PointUI has no \"PointText\"");
    }
    if (text_Index + 1 == int(PointText.size()))
        if (GameObject* next = ChildOf(PointUI, "Next")) next->SetActive(false);
}

// ---- TutorialDialogueScript and CustomTriggerActionScript -----------------------------------

bool DialogueTrigger::IsActivator(const Collider& other) const {
    return TagIn(activatorTags, other);
}

void DialogueTrigger::Start() {
    if (isCutscene) return;
    GameObject* ui = GameObject::Find("UIController");
    uicontroller = ui ? ui->GetComponent("UIController") : nullptr;
    // A trigger with no lines to page (one that only fires its callbacks) needs no click.
    if (!uicontroller && !PointText.empty())
        Debug::LogWarning(TypeName() + " on \"" + gameObject().Path() +
                          "\": no UIController found; paging plays no click");
}

AutoType* DialogueTrigger::Typewriter() const {
    GameObject* label = ChildOf(PointUI, "PointText");
    return label ? label->GetComponent<AutoType>() : nullptr;
}

void DialogueTrigger::PlayClick() {
    Component* ui = uicontroller.get();
    if (!ui) return;
    Data clip;
    AudioSource* source = ui->gameObject().GetComponent<AudioSource>();
    if (source && Registry::GetField(*ui, "buttonPress", &clip) && clip.IsString() &&
        !clip.AsString().empty())
        source->PlayOneShot(clip.AsString());
}

void DialogueTrigger::UpdatePointText() {
    if (!isCutscene) PlayClick();
    AutoType* typer = Typewriter();
    if (!typer)
        Debug::LogWarning(TypeName() + " on \"" + gameObject().Path() +
                          "\": PointUI has no \"PointText\" with an AutoType");
    if (typer) typer->StopCoroutine("PlayText");
    if (text_Index >= int(PointText.size()) - 1) return;
    ++text_Index;
    if (typer) typer->StartCoroutine("PlayText", Data(PointText[size_t(text_Index)]));
    if (text_Index + 1 == int(PointText.size()))
        if (GameObject* next = ChildOf(PointUI, "Next")) next->SetActive(false);
}

void DialogueTrigger::OnTriggerEnter(Collider& other) {
    if (!IsActivator(other)) return;
    TriggerEnter_Events.Invoke();
    if (AudioSource* sound = GetComponent<AudioSource>()) sound->Play();
}

void CustomTriggerActionScript::OnTriggerExit(Collider& other) {
    if (!IsActivator(other)) return;
    TriggerExit_Events.Invoke();
}

namespace {
// The fields and the paging operation the two dialogue volumes share.
template <class T>
void DescribeShared(TypeBuilder<T>& t) {
    t.field("PointUI", &DialogueTrigger::PointUI,
            "the dialogue panel: child \"PointText\" (an AutoType label) and child \"Next\"");
    t.field("PointText", &DialogueTrigger::PointText, "the panel's lines, in order");
    t.field("text_Index", &DialogueTrigger::text_Index, "the line on show; starts at 0");
    t.field("activatorTags", &DialogueTrigger::activatorTags,
            "tags of the objects that set the volume off");
    t.field("TriggerEnter_Events", &DialogueTrigger::TriggerEnter_Events,
            "calls made when an activator enters");
    t.field("TriggerEnterEvents_Disable", &DialogueTrigger::TriggerEnterEvents_Disable,
            "calls kept for the scene's own use; nothing fires them");
    t.field("isCutscene", &DialogueTrigger::isCutscene,
            "the panel belongs to a cut-scene: no HUD controller, no click");
    t.op("UpdatePointText", &DialogueTrigger::UpdatePointText,
         "shows the next text of the panel (its Next button)");
}
}  // namespace

CONVOY_COMPONENT(TutorialDialogueScript) {
    DescribeShared(t);
    t.field("FireButton", &TutorialDialogueScript::FireButton, "combat control, for the calls");
    t.field("ZoomButton", &TutorialDialogueScript::ZoomButton, "combat control, for the calls");
    t.field("RunButton", &TutorialDialogueScript::RunButton, "combat control, for the calls");
    t.field("ReloadButton", &TutorialDialogueScript::ReloadButton, "combat control, for the calls");
    t.field("SwitchButton", &TutorialDialogueScript::SwitchButton, "combat control, for the calls");
    t.field("UseButton", &TutorialDialogueScript::UseButton, "combat control, for the calls");
}

CONVOY_COMPONENT(CustomTriggerActionScript) {
    DescribeShared(t);
    t.field("TriggerExit_Events", &CustomTriggerActionScript::TriggerExit_Events,
            "calls made when an activator leaves");
    t.field("TriggerExitEvents_Disable", &CustomTriggerActionScript::TriggerExitEvents_Disable,
            "calls kept for the scene's own use; nothing fires them");
}

CONVOY_COMPONENT(TriggerActionScript) {
    t.field("PointUI", &TriggerActionScript::PointUI,
            "the dialogue panel: child \"PointText\" (a plain label) and child \"Next\"");
    t.field("PointText", &TriggerActionScript::PointText, "the panel's lines, in order");
    t.field("text_Index", &TriggerActionScript::text_Index, "the line on show; starts at 0");
    t.field("activatorTags", &TriggerActionScript::activatorTags,
            "tags of the objects that set the volume off");
    t.field("triggerEnterActionObjects", &TriggerActionScript::triggerEnterActionObjects,
            "switched when an activator enters (a panel with a tween is toggled instead)");
    t.field("trtriggerEnterActionList", &TriggerActionScript::trtriggerEnterActionList,
            "Enable or Disable, for the entry object at the same index");
    t.field("disableOnTriggerEnter", &TriggerActionScript::disableOnTriggerEnter,
            "switch this object off after an entry");
    t.field("triggerExitActionObjects", &TriggerActionScript::triggerExitActionObjects,
            "switched when an activator leaves");
    t.field("trtriggerExitActionList", &TriggerActionScript::trtriggerExitActionList,
            "Enable or Disable, for the exit object at the same index");
    t.field("disableOnTriggerExit", &TriggerActionScript::disableOnTriggerExit,
            "switch this object off after an exit");
    t.field("gameManager", &TriggerActionScript::gameManager,
            "the combat level's game manager object, for the scene's reference");
    t.op("UpdatePointText", &TriggerActionScript::UpdatePointText,
         "shows the next text of the panel (its Next button)");
}

}  // namespace convoy
