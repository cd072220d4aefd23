#include "story/level_1_struct.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "flow/progress_keys.h"
#include "navigation/check_point_nav.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "story/auto_type.h"
#include "story/story_ui.h"

namespace convoy {

namespace {
using Step = Level_1_Struct::Step;
using S = Level_1_Struct::Speaker;

constexpr int kOnFootLevel = 5;  // starts on foot: a message, the vehicle not held
constexpr double kOnFootOpen = 1.0;
constexpr double kOnFootShown = 5.0;
constexpr const char* kRadioSound = "Audio/Radio";
// Reading pace of a hurried chat: a moment to look up, then about 22 letters a second (the
// typewriter puts down 30), and a short pause where the panel closes and opens again.
constexpr double kReadStart = 1.2;
constexpr double kReadLetters = 22.0;
constexpr double kHurriedPause = 0.6;

const char* ObjectiveFor(int level) {
    switch (level) {
        case 1:
            return "Your Name is Ezikeal Jackson and you have been calledto drive soliders near "
                   "the battle field";
        case 2:
            return "You've been called in by the Sergent to provide conveyance.";
        case 4:
            return "Seems like Sergent has taken interest in you,He wants you to persnoally drive "
                   "him.";
        case 6:
            return "Every one is tired, take them to the other base,so you and the rest can "
                   "prepare for a fight.";
        default:
            return nullptr;
    }
}

const Step kChat1[] = {
    {false, S::None, nullptr, false, 3},
    {true, S::Adam, "Adam: Things are pretty messy man", false, 5},
    {false, S::Carl, "Carl: I know.", false, 3},
    {false, S::Adam, "Adam: If we don't do something quick, things are bound to go south.", false,
     5},
    {false, S::Carl, "Carl: We don't have the man power for that.", false, 4},
    {false, S::Adam,
     "Adam: We should ask the citizens to join forces,I know it sounds ridiculous but we don't "
     "have a choice.",
     false, 8},
    {false, S::Carl, "Carl: We are short on weapons as it is, should we equip them with swords?",
     false, 5},
    {false, S::Adam, "Adam: Enough with the humor carl, be serious for once", false, 4},
    {false, S::None, nullptr, true, 3},
    {true, S::Carl,
     "Carl: I over heard the sergenat, he was speaking tosomeone about the an enemy camp near by.",
     false, 8},
    {false, S::Carl,
     "Carl: They say it has more weapons than we need,I think we will raid that camp soon.", false,
     8},
    {false, S::Adam, "Adam: If this happens, we'll have a chance to win this war", false, 3},
    {false, S::None, nullptr, true, 0},
};

const Step kChat2[] = {
    {false, S::None, nullptr, false, 3},
    {true, S::Adam, "Adam: So how ya been Ezikeal?", false, 3},
    {false, S::Adam,
     "Adam: listen bro, we're a short on a guy right now,we need your help fightoff the enemies",
     false, 5},
    {false, S::Carl,
     "Carl: yeah dude,  you look like you've got some moves in you,we really need you to fill "
     "Lee's place right now.",
     false, 10},
    {false, S::Adam, "Adam: We'll make sure Sergent knows about your service.", false, 5},
    {false, S::Carl, "Carl: to the battle field, we'll win for sure.", false, 5},
    {false, S::Adam, "Adam: Ahhh, shut the hell up carl.", false, 5},
    {false, S::Carl, "Carl: ........", false, 5},
    {false, S::None, nullptr, true, 0},
};

const Step kChat4[] = {
    {true, S::None, nullptr, false, 3},
    {false, S::Sergeant, "Sergent: I'm glad I meet you Ezikeal", false, 5},
    {false, S::Sergeant, "Sergert: Adam and Carl told me about how you dealth with the enemy.",
     false, 8},
    {false, S::Sergeant, "Sergent: I'm impressed by your progress, What did you do beforedriving?",
     false, 10},
    {false, S::Sergeant, "Sergent: Listen to me boy, We need man if we're to win this.", false, 10},
    {false, S::Sergeant, "Sergent: And there's no one better then you.", false, 8},
    {false, S::Sergeant, "Sergent: For now drop us at the same you did before.", false, 8},
    {false, S::Sergeant, "Sergent: We'll meet again.", false, 5},
    {false, S::None, nullptr, true, 0},
};

const Step kChat6[] = {
    {true, S::None, nullptr, false, 3},
    {false, S::Sergeant, "Sergent: Thank you Ezikeal for saving us back there.", false, 5},
    {false, S::Sergeant, "Sergert: but for now prepare for WAR.", false, 8},
    {false, S::Sergeant, "Sergent: This is one will be a do or die situation.driving?", false, 10},
    {false, S::Adam, "Adam: Sargent, I want you to rethink your decision.", false, 10},
    {false, S::Carl, "Carl: He's right we could be playing into their hands.", false, 8},
    {false, S::Sergeant, "Sergent: Do as i say, I am the commanding officer.", false, 8},
    {false, S::Sergeant,
     "Sergent: Talk back like that to me again, I'll have a bullet in your brain.", false, 5},
    {false, S::None, nullptr, true, 0},
};

const Step kRadioCall[] = {
    {true, S::None, nullptr, false, 1},
    {false, S::Sergeant, "Sergent: Sos! Sos! Need help", false, 3},
    {false, S::Sergeant, "Sergent: Is anyone there?", false, 3},
    {false, S::Sergeant, "Sergent: Oh thank god, its you Ezikeal", false, 4},
    {false, S::Sergeant, "Sergent: Why isn't anyone replying from base?", false, 4},
    {false, S::Sergeant, "Sergent: Has something happened?", false, 3},
    {false, S::Sergeant,
     "Sergent: Ezikeal We need your help, pick us up fromthe entrance of battlefield", false, 5},
    {false, S::None, nullptr, true, 0},
};
}  // namespace

void Level_1_Struct::Start() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    CurrentPointText = story::ChildNamed(CurrentObjectivePanel.get(), "PointText");
    MessagePointText = story::ChildNamed(MessagePanel.get(), "PointText");
    StartCoroutine("LevelStartBreif");
}

void Level_1_Struct::FixedUpdate() {
    if (!Picked) return;
    Picked = false;
    StartCoroutine("AiChat");
}

void Level_1_Struct::Hold(bool held) {
    GameObject* vehicle = PlayerCharacter.get();
    Rigidbody* body = vehicle ? vehicle->GetComponent<Rigidbody>() : nullptr;
    if (!body) {
        Debug::LogWarning("Level_1_Struct: PlayerCharacter has no Rigidbody");
        return;
    }
    body->constraints = held ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None;
}

void Level_1_Struct::OnObjectiveOk() {
    story::TogglePanel(CurrentObjectivePanel.get(), "Level_1_Struct");
    if (GameObject* hud = HUD.get()) hud->SetActive(true);
    Hold(false);
}

Routine Level_1_Struct::LevelStartBreif() {
    if (LevelNumber == kOnFootLevel) {
        story::TogglePanel(MessagePanel.get(), "Level_1_Struct");
        co_await Wait(kOnFootOpen);
        story::TypeLine(MessagePointText.get(), "Leave the base.", "Level_1_Struct");
        co_await Wait(kOnFootShown);
        story::TogglePanel(MessagePanel.get(), "Level_1_Struct");
        co_return;
    }
    Hold(true);
    story::TogglePanel(CurrentObjectivePanel.get(), "Level_1_Struct");
    if (const char* line = ObjectiveFor(LevelNumber))
        story::TypeLine(CurrentPointText.get(), line, "Level_1_Struct");
}

void Level_1_Struct::Show(Speaker who) {
    const std::string* portrait = who == Speaker::Adam   ? &char1
                                  : who == Speaker::Carl ? &char2
                                                         : &char3;
    if (Image* image = MessagePanelImage.get()) image->sprite = *portrait;
}

double Level_1_Struct::ReadingTime(const char* line, double wait) {
    if (!line) return std::min(wait, kHurriedPause);
    return std::min(wait, kReadStart + double(std::strlen(line)) / kReadLetters);
}

Routine Level_1_Struct::Play(const Step* steps, size_t count) {
    // The routine may run on another component (the radio call runs on its Cinematic): it ends
    // quietly if this script is gone between two steps.
    Ref<Level_1_Struct> self = this;
    for (size_t i = 0; i < count; ++i) {
        if (!self) co_return;
        const Step& s = steps[i];
        if (s.open) story::TogglePanel(MessagePanel.get(), "Level_1_Struct");
        if (s.line) {
            Show(s.who);
            // Next can cut a line short while it is still being typed: the new line replaces
            // it rather than typing into it.
            if (GameObject* label = MessagePointText.get())
                if (auto* typer = label->GetComponent<AutoType>()) typer->StopCoroutine("PlayText");
            story::TypeLine(MessagePointText.get(), s.line, "Level_1_Struct");
        }
        if (s.close) story::TogglePanel(MessagePanel.get(), "Level_1_Struct");
        if (!(s.wait > 0)) continue;
        // A wait in game time that a hurried chat shortens and Next ends.
        skipLine_ = false;
        const Ticks start = Time::state().time;
        co_await Until([self, start, step = &s] {
            Level_1_Struct* me = self.get();
            if (!me || me->skipLine_) return true;
            const double wait = me->hurry_ ? ReadingTime(step->line, step->wait) : step->wait;
            return Time::state().time >= start + Ticks::Seconds(wait);
        });
    }
}

void Level_1_Struct::ShowNext(bool shown) {
    GameObject* next = story::ChildNamed(MessagePanel.get(), "Next");
    if (next && next->activeSelf() != shown) next->SetActive(shown);
}

void Level_1_Struct::HurryChat() {
    if (!chatPlaying || hurry_) return;
    hurry_ = true;
    ShowNext(true);
    Debug::Log(
        "Level_1_Struct: the vehicle has arrived; the rest of the chat comes at reading "
        "pace, Next goes on at once");
}

void Level_1_Struct::NextLine() {
    if (chatPlaying) skipLine_ = true;
}

Routine Level_1_Struct::AiChat() {
    chatPlaying = true;
    hurry_ = false;
    // However the chat ends (its last line, or this object switched off), the stop that waits
    // for it hears so.
    struct Done {
        Ref<Level_1_Struct> self;
        ~Done() {
            if (Level_1_Struct* me = self.get()) {
                me->chatPlaying = false;
                me->hurry_ = false;
                me->ShowNext(false);
            }
        }
    } done{this};
    switch (LevelNumber) {
        case 1:
            co_await Play(kChat1, std::size(kChat1));
            break;
        case 2:
            co_await Play(kChat2, std::size(kChat2));
            break;
        case 4:
            co_await Play(kChat4, std::size(kChat4));
            break;
        case 6:
            co_await Play(kChat6, std::size(kChat6));
            break;
        default:
            break;
    }
}

Routine Level_1_Struct::RadioCall() {
    Ref<Level_1_Struct> self = this;
    AudioSource::PlayClip(kRadioSound, 0.8f);  // the call comes in over the radio
    co_await Play(kRadioCall, std::size(kRadioCall));
    if (!self) co_return;
    GameObject* pickUp = PickUpPoint.get();
    if (!pickUp) {
        Debug::LogWarning("Level_1_Struct: PickUpPoint not set; the radio call opens no pick-up");
        co_return;
    }
    pickUp->SetActive(true);
    if (CheckPointNav* nav = CheckPointNav::Of(PlayerCharacter.get()))
        nav->CheckPointToTarget = pickUp;
    else
        Debug::LogWarning("Level_1_Struct: no CheckPointNav below PlayerCharacter");
}

void Cinematic::Start() {
    StartAnimating = false;
}

void Cinematic::OnTriggerEnter(Collider& other) {
    if (checkedIn || !other.gameObject().CompareTag("Player")) return;
    checkedIn = true;
    StartAnimating = true;
    GameObject* canvas = Canvas.get();
    auto* script = canvas ? canvas->GetComponent<Level_1_Struct>() : nullptr;
    if (!script) {
        Debug::LogWarning("Cinematic on \"" + gameObject().Path() +
                          "\": no Level_1_Struct on its Canvas; no radio call");
        return;
    }
    Debug::Log("Cinematic: the radio call starts at \"" + gameObject().Path() + "\"");
    // This volume has done its work: while the call plays, the arrow leads on toward the stop
    // the call is about to open, not back at the volume the truck has already crossed.
    if (GameObject* pickUp = script->PickUpPoint.get())
        if (CheckPointNav* nav = CheckPointNav::Of(script->PlayerCharacter.get()))
            if (nav->CheckPointToTarget.get() == &gameObject()) nav->CheckPointToTarget = pickUp;
    StartCoroutine(script->RadioCall(), "RadioCall");
}

CONVOY_COMPONENT(Level_1_Struct) {
    t.field("HUD", &Level_1_Struct::HUD, "the driving HUD, shown by the objective's OK");
    t.field("CurrentObjectivePanel", &Level_1_Struct::CurrentObjectivePanel,
            "the objective panel (UITween; child \"PointText\" with an AutoType, child \"OK\")");
    t.field("MessagePanel", &Level_1_Struct::MessagePanel,
            "the dialogue panel (UITween; child \"PointText\" with an AutoType)");
    t.field("PlayerCharacter", &Level_1_Struct::PlayerCharacter,
            "the player's vehicle (Rigidbody; a CheckPointNav below)");
    t.field("EntryPoint", &Level_1_Struct::EntryPoint, "the level's entry, for reference");
    t.field("PickUpPoint", &Level_1_Struct::PickUpPoint,
            "the pick-up switched on by the radio call");
    t.field("char1", &Level_1_Struct::char1, "portrait sprite of Adam");
    t.field("char2", &Level_1_Struct::char2, "portrait sprite of Carl");
    t.field("char3", &Level_1_Struct::char3, "portrait sprite of the sergeant");
    t.field("MessagePanelImage", &Level_1_Struct::MessagePanelImage,
            "the portrait image on the dialogue panel");
    t.field("CurrentPointText", &Level_1_Struct::CurrentPointText,
            "the objective panel's \"PointText\", found at start");
    t.field("MessagePointText", &Level_1_Struct::MessagePointText,
            "the dialogue panel's \"PointText\", found at start");
    t.field("Picked", &Level_1_Struct::Picked,
            "set by the pick-up stop when everyone is on board: the chat follows");
    t.field("Droped", &Level_1_Struct::Droped, "kept for the scene; unused");
    t.field("LevelNumber", &Level_1_Struct::LevelNumber, "\"LevelNumber\", read at start");
    t.field("chatPlaying", &Level_1_Struct::chatPlaying,
            "the passengers' chat is under way (a drop-off waits for its end)");
    t.op("OnObjectiveOk", &Level_1_Struct::OnObjectiveOk,
         "closes the objective panel, shows the HUD and gives the vehicle back");
    t.op("LevelStartBreif", &Level_1_Struct::LevelStartBreif,
         "holds the vehicle, opens the objective panel and types the level's objective");
    t.op("AiChat", &Level_1_Struct::AiChat,
         "types the passengers' chat of the level onto the dialogue panel");
    t.op("RadioCall", &Level_1_Struct::RadioCall,
         "the sergeant's radio call for help, which switches on the new pick-up");
    t.op("HurryChat", &Level_1_Struct::HurryChat,
         "the rest of the chat at reading pace, with the dialogue panel's \"Next\" shown "
         "(called by a drop-off reached while the passengers still talk)");
    t.op("NextLine", &Level_1_Struct::NextLine,
         "ends the current chat line's wait at once (the dialogue panel's \"Next\" button)");
}

CONVOY_COMPONENT(Cinematic) {
    t.field("Tower", &Cinematic::Tower, "kept for the scene; unused");
    t.field("TowerLocation", &Cinematic::TowerLocation, "kept for the scene; unused");
    t.field("Board", &Cinematic::Board, "kept for the scene; unused");
    t.field("BoardLocation", &Cinematic::BoardLocation, "kept for the scene; unused");
    t.field("Canvas", &Cinematic::Canvas, "the object that carries the Level_1_Struct");
    t.field("StartAnimating", &Cinematic::StartAnimating,
            "off at start, on once the volume has fired");
    t.field("checkedIn", &Cinematic::checkedIn, "the volume has fired (once only)");
}

}  // namespace convoy
