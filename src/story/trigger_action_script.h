#pragma once
// Trigger volumes that react when an object with one of their activator tags (the tag of the
// collider's own object) enters or leaves them, and that page through a short list of texts on a
// dialogue panel when its "Next" button is pressed (UpdatePointText, bound to "Next"). None of
// them switches itself off after firing unless told to: every entry and exit fires again. An
// empty tag list makes a volume inert.
//
//  - TriggerActionScript switches listed objects on or off. On entry an object that carries a
//    panel tween is toggled (a closed panel opens, an open one closes) whatever its action says;
//    on exit every object takes its action. Its panel's "PointText" is a plain label.
//  - TutorialDialogueScript and CustomTriggerActionScript fire callback lists set in the scene
//    (entry; also exit for the latter) and play their object's audio source on entry. Their
//    panel's "PointText" types through its AutoType; paging plays the HUD's click (unless the
//    panel belongs to a cut-scene) and stops the line still typing first.
//
// Paging never shows line 0 (the panel opens with it) and never goes past the last line; the
// press that shows the last line hides "Next". text_Index only grows.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;
class AutoType;

class TriggerActionScript : public Behaviour {
  public:
    enum class Action { Enable = 0, Disable = 1 };

    ObjectRef PointUI;
    std::vector<std::string> PointText;
    int text_Index = 0;
    std::vector<std::string> activatorTags;
    std::vector<ObjectRef> triggerEnterActionObjects;
    std::vector<Action> trtriggerEnterActionList;
    bool disableOnTriggerEnter = false;
    std::vector<ObjectRef> triggerExitActionObjects;
    std::vector<Action> trtriggerExitActionList;
    bool disableOnTriggerExit = false;
    ObjectRef gameManager;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void UpdatePointText();

  private:
    bool IsActivator(const Collider& other) const;
    void Apply(const std::vector<ObjectRef>& objects, const std::vector<Action>& actions, size_t k,
               const char* list);
};

// What TutorialDialogueScript and CustomTriggerActionScript share: the panel, its lines, the
// activator tags, the entry lists, the HUD controller for the click.
class DialogueTrigger : public Behaviour {
  public:
    using TriggerEvents = CallbackList;

    ObjectRef PointUI;
    std::vector<std::string> PointText;
    int text_Index = 0;
    std::vector<std::string> activatorTags;
    TriggerEvents TriggerEnter_Events;
    TriggerEvents TriggerEnterEvents_Disable;
    bool isCutscene = false;
    // The combat HUD's controller (the "UIController" object's component of that type), found
    // at start unless the panel belongs to a cut-scene.
    Ref<Component> uicontroller;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void UpdatePointText();

  protected:
    bool IsActivator(const Collider& other) const;

  private:
    void PlayClick();
    AutoType* Typewriter() const;
};

class TutorialDialogueScript : public DialogueTrigger {
  public:
    ObjectRef FireButton, ZoomButton, RunButton, ReloadButton, SwitchButton, UseButton;
};

class CustomTriggerActionScript : public DialogueTrigger {
  public:
    TriggerEvents TriggerExit_Events;
    TriggerEvents TriggerExitEvents_Disable;

    void OnTriggerExit(Collider& other) override;
};

}  // namespace convoy

CONVOY_ENUM(convoy::TriggerActionScript::Action, "Enable", "Disable");
