#include "story/trigger_action_script.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "story/auto_type.h"
#include "story/custom_events_script.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class DialogueTriggerTest : public StoryScene {
  protected:
    void SetUp() override {
        StoryScene::SetUp();
        Load("dialogue.json");
        box = Obj("Box");
    }
    // Puts the "Player" box inside (or far away from) a volume and lets physics see it.
    void MoveBox(const char* volume) {
        Vector3 at = volume ? Obj(volume)->transform().position() : Vector3(0, 1, -20);
        box->transform().SetPosition(at);
        Run(0.1);
    }
    const std::string& PanelText() { return Get<Text>("Canvas/Panel/PointText")->text; }
    bool Active(const char* path) { return Obj(path)->activeSelf(); }
    GameObject* box = nullptr;
};

TEST_F(DialogueTriggerTest, NextPagesToTheLastLineThenHidesItself) {
    auto* tutor = Get<TutorialDialogueScript>("Tutor");
    Run(0.5);
    EXPECT_EQ(PanelText(), "First line");  // line 0 is on the panel from the start
    struct Press {
        int index;
        const char* line;
        bool nextShown;
    };
    for (Press p : {Press{1, "Second line", true}, Press{2, "Third line", false}}) {
        tutor->UpdatePointText();
        EXPECT_EQ(tutor->text_Index, p.index);
        Run(0.5);
        EXPECT_EQ(PanelText(), p.line);
        EXPECT_EQ(Active("Canvas/Panel/Next"), p.nextShown) << p.line;
    }
    // Past the end: nothing more than stopping the typing.
    Get<AutoType>("Canvas/Panel/PointText")
        ->StartCoroutine("PlayText", Data(std::string("A line cut short")));
    Run(0.1);
    tutor->UpdatePointText();
    std::string cut = PanelText();
    Run(0.5);
    EXPECT_EQ(PanelText(), cut);
    EXPECT_LT(cut.size(), 16u);
    EXPECT_EQ(tutor->text_Index, 2);
}

TEST_F(DialogueTriggerTest, OneLineKeepsNextAndAPressOnlyStopsTheTyping) {
    auto* custom = Get<CustomTriggerActionScript>("Custom");
    Run(0.1);  // "First line" is half typed
    custom->UpdatePointText();
    std::string cut = PanelText();
    Run(0.5);
    EXPECT_EQ(PanelText(), cut);
    EXPECT_EQ(cut.size(), 5u);
    EXPECT_TRUE(Active("Canvas/Panel/Next"));
    EXPECT_EQ(custom->text_Index, 0);
}

TEST_F(DialogueTriggerTest, APlainPanelPagesWithoutTyping) {
    auto* sw = Get<TriggerActionScript>("Switches");
    Text* label = Get<Text>("Canvas/PlainPanel/PointText");
    sw->UpdatePointText();
    EXPECT_EQ(label->text, "Plain second");
    EXPECT_TRUE(Active("Canvas/PlainPanel/Next"));
    sw->UpdatePointText();
    sw->UpdatePointText();
    EXPECT_EQ(label->text, "Plain third");
    EXPECT_EQ(sw->text_Index, 2);
    EXPECT_FALSE(Active("Canvas/PlainPanel/Next"));
}

TEST_F(DialogueTriggerTest, ATweenedObjectIsToggledOnEntryAndSwitchedByItsActionOnExit) {
    auto* tutorial = Get<UITween>("Canvas/Tutorial");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MoveBox("Switches");
        // Its entry action says Disable, but a panel with a tween is toggled: it opens.
        EXPECT_TRUE(tutorial->isOpen());
        EXPECT_TRUE(Active("Canvas/Tutorial"));
        EXPECT_FALSE(Active("Canvas/Lamp"));
        EXPECT_TRUE(Active("Canvas/Sign"));
        MoveBox(nullptr);
        // On exit every object takes its action, the tweened one too (Disable).
        EXPECT_FALSE(Active("Canvas/Tutorial"));
        EXPECT_TRUE(Active("Canvas/Lamp"));
    }
    EXPECT_EQ(Count("log", "\"text\":\"Box\""), 2);  // the entering object's name, per toggle
}

TEST_F(DialogueTriggerTest, OnlyActivatorTagsSetAVolumeOff) {
    GameObject* crate = Obj("Crate");
    crate->transform().SetPosition(Obj("Switches")->transform().position());
    Run(0.1);
    EXPECT_TRUE(Active("Canvas/Lamp"));
    EXPECT_FALSE(Active("Canvas/Sign"));
    crate->transform().SetPosition({20, 1, -20});
    Get<TriggerActionScript>("Switches")->activatorTags.clear();
    MoveBox("Switches");
    EXPECT_TRUE(Active("Canvas/Lamp"));
    EXPECT_FALSE(Active("Canvas/Sign"));
    EXPECT_FALSE(Active("Canvas/Tutorial"));
}

TEST_F(DialogueTriggerTest, DialogueVolumesFireTheirListsOnEveryEntryAndExit) {
    auto* gong = Get<AudioSource>("Tutor");
    MoveBox("Tutor");
    EXPECT_TRUE(Get<UITween>("Canvas/Tutorial")->isOpen());
    EXPECT_TRUE(gong->isPlaying());
    for (int round = 0; round < 2; ++round) {
        MoveBox("Custom");
        EXPECT_TRUE(Active("Canvas/Sign")) << round;
        MoveBox(nullptr);
        EXPECT_FALSE(Active("Canvas/Sign")) << round;
    }
}

TEST_F(DialogueTriggerTest, CustomEventHooksLogTheirLineAndFireTheirList) {
    auto* hooks = Get<CustomEventsScript>("Hooks");
    struct Hook {
        void (CustomEventsScript::*op)();
        const char* line;
    };
    const Hook table[] = {
        {&CustomEventsScript::Invoke2KilledEvents, "2 dead"},
        {&CustomEventsScript::Invoke3KilledEvents, "3 dead"},
        {&CustomEventsScript::Invoke6KilledEvents, "6 dead"},
        {&CustomEventsScript::Invoke9KilledEvents, "9 dead"},
        {&CustomEventsScript::InvokeMoreKilledEvents, "Sec cam destroyed invoked"},
        {&CustomEventsScript::InvokeExtraEvents, "Other events invoked"},
        {&CustomEventsScript::InvokeCertainNumberOfObjectivesCompletedEvents,
         "Sec cam destroyed invoked"},
    };
    for (const Hook& h : table) {
        events.clear();
        (hooks->*h.op)();
        EXPECT_EQ(Count("log", std::string("\"text\":\"") + h.line + "\""), 1) << h.line;
    }
    EXPECT_TRUE(Active("Canvas/Sign"));   // Dead2Events
    EXPECT_FALSE(Active("Canvas/Lamp"));  // DeadMoreEvents
}

}  // namespace
}  // namespace convoy::testing
